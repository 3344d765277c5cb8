<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AboutWindow</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Программа Dvigatron </source>
        <translation>The Dvigatron program </translation>
    </message>
    <message>
        <source>Назначение - считывание информации</source>
        <translation>Purpose: reading information</translation>
    </message>
    <message>
        <source>с блока управления двигателем </source>
        <translation>from the engine control unit </translation>
    </message>
    <message>
        <source>автомобилей марки Toyota  с OBD1</source>
        <translation>of Toyota cars with OBD1</translation>
    </message>
    <message>
        <source>Версия </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Предложения по улучшению можно отправлять </source>
        <translation>Suggestions for improvement can be sent </translation>
    </message>
    <message>
        <source>на страницу проекта Dvigatron</source>
        <translation>to the Dvigatron project page</translation>
    </message>
</context>
<context>
    <name>CableTestWindow</name>
    <message>
        <source>На подключёном кабеле</source>
        <translation>On the connected cable, apply</translation>
    </message>
    <message>
        <source>необходимо подавать +5 вольт</source>
        <translation>+5 volts to the contact</translation>
    </message>
    <message>
        <source>на контакт, который будет</source>
        <translation>that is to be connected</translation>
    </message>
    <message>
        <source>подключен к Vf1.</source>
        <translation>to Vf1.</translation>
    </message>
    <message>
        <source>Если при подаче +5 вольт</source>
        <translation>If 1 lights up while +5 volts</translation>
    </message>
    <message>
        <source>загорается 1 - то кабель без</source>
        <translation>are applied, the cable does not</translation>
    </message>
    <message>
        <source>инверсии, если 0 - то с инверсией.</source>
        <translation>invert; if 0, it inverts.</translation>
    </message>
    <message>
        <source>Проверка кабеля на инверсию</source>
        <translation>Cable inversion test</translation>
    </message>
    <message>
        <source>Начать проверку</source>
        <translation>Start the test</translation>
    </message>
    <message>
        <source>Остановить проверку</source>
        <translation>Stop the test</translation>
    </message>
    <message>
        <source>Порт не читается</source>
        <translation>The port cannot be read</translation>
    </message>
    <message>
        <source>Порт %1 не читается</source>
        <translation>Port %1 cannot be read</translation>
    </message>
</context>
<context>
    <name>CommentWindow</name>
    <message>
        <source>Коментарий к данным</source>
        <translation>Data comment</translation>
    </message>
    <message>
        <source>Модель автомобиля, год выпуска: </source>
        <translation>Car model, year of manufacture: </translation>
    </message>
    <message>
        <source>Тип двигателя:</source>
        <translation>Engine type:</translation>
    </message>
    <message>
        <source>Тип трансмиссии:</source>
        <translation>Transmission type:</translation>
    </message>
    <message>
        <source>Дополнительное описание:</source>
        <translation>Further description:</translation>
    </message>
    <message>
        <source>Причины снятия лога:</source>
        <translation>Reasons for the recording:</translation>
    </message>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>GraphWindow</name>
    <message>
        <source>Графики</source>
        <translation>Graphs</translation>
    </message>
    <message>
        <source>Цв</source>
        <translation>Col</translation>
    </message>
    <message>
        <source>Масштаб</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Кадр</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Удал.кадр</source>
        <translation>Del.frame</translation>
    </message>
    <message>
        <source>Неверный масштаб: нужно число кадров от 1 до %1.</source>
        <translation>Invalid scale: a number of frames from 1 to %1 is needed.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Что надо для начала:
1. Компьютер (ноутбук) с процессором не слабее 1 ГГц и последовательным (COM) портом. Подойдёт и переходник COM-USB.
2. Кабель: два провода, конденсатор ёмкостью 1,5 - 3,3 нФ и разъём для COM-порта компьютера (9 контактов).
   Первый провод соединяет контакты Te2 и E1 диагностического разъёма автомобиля с контактом 5 COM-порта (сигнальная земля).
   Второй провод соединяет контакт Vf1 с контактом 6 COM-порта (DSR).
   Конденсатор припаивается между двумя проводами.

Как начать:
1. Подключите кабель к диагностическому разъёму и к COM-порту. Настольный компьютер, питающийся от сети 220 В, обязательно должен быть заземлён!
2. Запустите программу и выберите порт в списке слева вверху.
   Если в списке нет ни одного порта, значит порты отключены, отсутствуют или неисправны.
   В Linux в поле порта можно вписать путь к устройству, например /dev/ttyUSB0.
   Если вписать в поле порта SIM, запустится встроенный имитатор блока управления двигателем: так можно опробовать программу без автомобиля.
3. Нажмите кнопку &quot;Читать&quot;. В информационном поле внизу появится надпись &quot;Идёт считывание....&quot;.
4. Включите зажигание. Лампа &quot;Check Engine&quot; мигает примерно два раза в секунду, в окне появляются параметры, а номер кадра растёт.
5. Запустите двигатель (лампа гаснет).
Во время чтения уведите указатель мыши с окна программы и не трогайте мышь: это мешает приёму данных.
В окне настроек можно включить напряжение логической единицы на линии DTR и выбрать прямой или инверсный адаптер. Это важно только для переходников COM-USB; проверить кабель на инверсию можно в меню &quot;Настройки&quot;.

Графики:
В отдельном окне (меню &quot;Дополнител.&quot; - &quot;Графики&quot;) можно одновременно показать графики до шести параметров.

Работа с файлами:
&quot;Сохранить&quot; записывает данные в формате программы (*.dvg) или в формате для Excel (*.csv).
&quot;Загрузить&quot; открывает только файлы программы (*.dvg).
При сохранении и загрузке чтение данных с порта останавливается.
Перед сохранением заполните коментарий к данным (меню &quot;Файл&quot;).

Примечание1:
Расшифрован не весь протокол блока управления.

Примечание2:
Бит &quot;12.7 Диагностика?&quot; расшифрован ненадёжно, на него лучше не обращать внимания.

Примечание3:
Частота переключения смеси богатая/бедная ничего не говорит о состоянии датчика кислорода, кроме случая, когда переключений нет совсем.

Некоторые сведения:
Для исправного двигателя на холостом ходу, при выключенных потребителях:
- давление во впускном коллекторе 25 - 30 кПа (для атмосферного двигателя);
- клапан холостого хода открыт на 30 - 40 %;
- угол опережения зажигания &quot;плавает&quot; в пределах 10 - 25 градусов (с перемычкой E1 - Te1 он постоянный, 10 градусов);
- коррекция смеси меняется между 1,25 и 3,75 В (0 В или 0,51 В бывает после резкого сброса газа или на холодном двигателе).

Методика проведения теста автомобиля:
1. Выключите все потребители (фары, кондиционер, обогревы), коробка передач в нейтрали (&quot;P&quot; или &quot;N&quot;).
2. Прогрейте двигатель до температуры не ниже 85 °C и заглушите его.
3. Начните чтение и запишите 10 - 15 секунд при включённом зажигании и неработающем двигателе.
4. Запустите двигатель и дождитесь конца послепускового обогащения (бит 11.0).
5. Держите 2500 - 3000 об/мин в течение 2,5 - 3 минут.
6. Резко отпустите педаль газа и дайте поработать на холостом ходу 2,5 - 3 минуты.
7. С автоматической коробкой передач: нажмите тормоз и включите &quot;D&quot; на 2,5 - 3 минуты.
8. Заглушите двигатель, остановите чтение и сохраните запись.

Опциональные записи:
- прогрев двигателя от холодного состояния до температуры выше 80 градусов;
- поездка.
</source>
        <translation>What you need to begin:
1. A computer (laptop) with a processor of at least 1 GHz and a serial (COM) port. A COM-USB adapter will do as well.
2. A cable: two wires, a capacitor of 1.5 - 3.3 nF and a connector for the computer&apos;s COM port (9 pins).
   The first wire connects pins Te2 and E1 of the car&apos;s diagnostic connector with pin 5 of the COM port (signal ground).
   The second wire connects pin Vf1 with pin 6 of the COM port (DSR).
   The capacitor is soldered between the two wires.

How to start:
1. Connect the cable to the diagnostic connector and to the COM port. A desktop computer powered from the 220 V mains must be earthed!
2. Start the program and choose the port in the list at the top left.
   If the list holds no port at all, the ports are disabled, missing or faulty.
   On Linux you can type a device path into the port field, for example /dev/ttyUSB0.
   If you type SIM into the port field, the built-in engine control unit emulator starts: that way you can try the program without a car.
3. Press the &quot;Read&quot; button. The information field at the bottom shows &quot;Reading....&quot;.
4. Switch the ignition on. The &quot;Check Engine&quot; lamp flashes about twice a second, the parameters appear in the window and the frame number grows.
5. Start the engine (the lamp goes out).
While reading, move the mouse pointer off the program&apos;s window and leave the mouse alone: it disturbs the reception.
In the settings window you can switch on the logic 1 voltage on the DTR line and choose a direct or an inverting adapter. This matters only for COM-USB adapters; the cable can be checked for inversion in the &quot;Settings&quot; menu.

Graphs:
A separate window (menu &quot;Extras&quot; - &quot;Graphs&quot;) can show the graphs of up to six parameters at once.

Working with files:
&quot;Save&quot; writes the data in the program&apos;s format (*.dvg) or in a format for Excel (*.csv).
&quot;Load&quot; opens only the program&apos;s own files (*.dvg).
Saving and loading stop reading from the port.
Before saving, fill in the data comment (menu &quot;File&quot;).

Note 1:
Not all of the control unit&apos;s protocol is decoded.

Note 2:
The bit &quot;12.7 Diagnostics?&quot; is not decoded reliably; better pay no attention to it.

Note 3:
How often the mixture switches between rich and lean says nothing about the oxygen sensor&apos;s condition, except when it does not switch at all.

Some figures:
For a sound engine at idle, with all consumers switched off:
- the intake manifold pressure is 25 - 30 kPa (for a naturally aspirated engine);
- the idle air valve is open 30 - 40 %;
- the ignition advance &quot;floats&quot; between 10 and 25 degrees (with the E1 - Te1 jumper it is constant, 10 degrees);
- the mixture correction moves between 1.25 and 3.75 V (0 V or 0.51 V occurs after the throttle is closed sharply or on a cold engine).

How to test a car:
1. Switch off all consumers (headlights, air conditioning, heaters), the gearbox in neutral (&quot;P&quot; or &quot;N&quot;).
2. Warm the engine up to at least 85 °C and stop it.
3. Start reading and record 10 - 15 seconds with the ignition on and the engine not running.
4. Start the engine and wait for the end of the after-start enrichment (bit 11.0).
5. Hold 2500 - 3000 rpm for 2.5 - 3 minutes.
6. Release the accelerator pedal sharply and let the engine idle for 2.5 - 3 minutes.
7. With an automatic gearbox: press the brake and engage &quot;D&quot; for 2.5 - 3 minutes.
8. Stop the engine, stop reading and save the recording.

Optional recordings:
- warming the engine up from cold to above 80 degrees;
- a drive.
</translation>
    </message>
</context>
<context>
    <name>LargeDisplayWindow</name>
    <message>
        <source>Большой шрифт</source>
        <translation>Large font</translation>
    </message>
    <message>
        <source>Информационное поле</source>
        <translation>Information field</translation>
    </message>
    <message>
        <source>Читать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Начать/остановить проигрывание записи</source>
        <translation>Start/stop playing the recording back</translation>
    </message>
    <message>
        <source>Кадр:</source>
        <translation>Frame:</translation>
    </message>
    <message>
        <source>Расход:</source>
        <translation>Fuel:</translation>
    </message>
    <message>
        <source>0 л/ч</source>
        <translation>0 l/h</translation>
    </message>
    <message>
        <source>999,0 л/100</source>
        <translation>999,0 l/100</translation>
    </message>
    <message>
        <source> (сбой)</source>
        <translation> (fault)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Читать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Начать/остановить чтение данных с порта</source>
        <translation>Start/stop reading data from the port</translation>
    </message>
    <message>
        <source>Проиграть с этого места/остановить</source>
        <translation>Play back from here/stop</translation>
    </message>
    <message>
        <source>Удал.кадр</source>
        <translation>Del.frame</translation>
    </message>
    <message>
        <source>Удалить текуший кадр</source>
        <translation>Delete the current frame</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Значения</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Байты</source>
        <translation>Raw</translation>
    </message>
    <message>
        <source>протокола</source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>Левая-записать/правая-очистить</source>
        <translation>Left: store / right: clear</translation>
    </message>
    <message>
        <source>Информационное поле</source>
        <translation>Information field</translation>
    </message>
    <message>
        <source>Отображается некоторая справочная информация</source>
        <translation>Shows some reference information</translation>
    </message>
    <message>
        <source>Позиция относительно всей записи</source>
        <translation>Position within the whole recording</translation>
    </message>
    <message>
        <source>Очистить - правая кнопка мыши</source>
        <translation>Right mouse button: clear</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Коментарий к данным</source>
        <translation>Data comment</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Окно настроек</source>
        <translation>Settings window</translation>
    </message>
    <message>
        <source>Проверить производительность</source>
        <translation>Check performance</translation>
    </message>
    <message>
        <source>Проверить кабель на инверсию</source>
        <translation>Check the cable for inversion</translation>
    </message>
    <message>
        <source>Байты с протокола</source>
        <translation>Protocol bytes</translation>
    </message>
    <message>
        <source>Дополнител.</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Большой шрифт</source>
        <translation>Large font</translation>
    </message>
    <message>
        <source>Графики</source>
        <translation>Graphs</translation>
    </message>
    <message>
        <source>Три отсчёта</source>
        <translation>Three samples</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Работа с программой</source>
        <translation>Using the program</translation>
    </message>
    <message>
        <source>Закрываемся</source>
        <translation>Closing</translation>
    </message>
    <message>
        <source>Не удалось записать файл настроек </source>
        <translation>Could not write the settings file </translation>
    </message>
    <message>
        <source>Файл не этой программы</source>
        <translation>Not a file of this program</translation>
    </message>
    <message>
        <source>Заполните коментарии к данным!</source>
        <translation>Fill in the data comment!</translation>
    </message>
    <message>
        <source>Данные в: </source>
        <translation>Data in: </translation>
    </message>
    <message>
        <source>Файл %1 не загружен.
</source>
        <translation>File %1 not loaded.
</translation>
    </message>
    <message>
        <source>Ошибка чтения файла</source>
        <translation>File read error</translation>
    </message>
    <message>
        <source>Недостаточно памяти, чтобы прочитать файл</source>
        <translation>Not enough memory to read the file</translation>
    </message>
    <message>
        <source>Данные из: </source>
        <translation>Data from: </translation>
    </message>
    <message>
        <source>Экспорт значений…</source>
        <translation>Export values…</translation>
    </message>
    <message>
        <source>Значения для программ (CSV)|*.csv|Значения для Excel (CSV)|*.csv</source>
        <translation>Values for programs (CSV)|*.csv|Values for Excel (CSV)|*.csv</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Найдена несохранённая запись прошлого чтения:
</source>
        <translation>An unsaved recording of an earlier reading was found:
</translation>
    </message>
    <message>
        <source>Её можно открыть через &quot;Файл&quot; - &quot;Загрузить&quot;.</source>
        <translation>It can be opened with &quot;File&quot; - &quot;Load&quot;.</translation>
    </message>
    <message>
        <source>Найдены несохранённые записи прошлых чтений:
</source>
        <translation>Unsaved recordings of earlier readings were found:
</translation>
    </message>
    <message>
        <source>Их можно открыть через &quot;Файл&quot; - &quot;Загрузить&quot;.</source>
        <translation>They can be opened with &quot;File&quot; - &quot;Load&quot;.</translation>
    </message>
    <message>
        <source>Что удалять то собрались? Ничего же не останется ;)</source>
        <translation>What are you going to delete? Nothing would be left ;)</translation>
    </message>
    <message>
        <source>Идёт считывание.... Потеряно кадров: </source>
        <translation>Reading.... Frames lost: </translation>
    </message>
    <message>
        <source>Что проигравать то?</source>
        <translation>Play back what, exactly?</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Чтение остановлено....</source>
        <translation>Reading stopped....</translation>
    </message>
    <message>
        <source> Сбойных кадров: </source>
        <translation> Faulty frames: </translation>
    </message>
    <message>
        <source> Потеряно кадров: </source>
        <translation> Frames lost: </translation>
    </message>
    <message>
        <source>Надо бы порт выбрать</source>
        <translation>A port should be chosen first</translation>
    </message>
    <message>
        <source>Идёт считывание....</source>
        <translation>Reading....</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Сначала выбери порт.</source>
        <translation>Choose a port first.</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>Единицы измерения</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>Метрические</source>
        <translation>Metric</translation>
    </message>
    <message>
        <source>Имперские (США)</source>
        <translation>Imperial (US)</translation>
    </message>
    <message>
        <source>Язык интерфейса сменится при следующем запуске программы.</source>
        <translation>The interface language changes at the next start of the program.</translation>
    </message>
</context>
<context>
    <name>ProgramStart</name>
    <message>
        <source>не задан ни DISPLAY, ни WAYLAND_DISPLAY</source>
        <translation>neither DISPLAY nor WAYLAND_DISPLAY is set</translation>
    </message>
    <message>
        <source>экран %1 не отвечает</source>
        <translation>display %1 does not answer</translation>
    </message>
    <message>
        <source>Dvigatron: нет графического экрана (%1), окна программы показать негде.
Для записи без экрана (через ssh, на компьютере в машине) есть инструмент командной строки dvg:
  dvg record --port COM1 запись.dvg
Он читает порт так же, как кнопка &quot;Читать&quot;, и сохраняет запись при остановке (Ctrl-C). Все команды: dvg --help
</source>
        <translation>Dvigatron: no graphical display (%1), there is nowhere to show the program&apos;s windows.
For recording without a display (over ssh, on a computer in the car) there is the command-line tool dvg:
  dvg record --port COM1 recording.dvg
It reads the port just as the &quot;Read&quot; button does and saves the recording when stopped (Ctrl-C). All commands: dvg --help
</translation>
    </message>
    <message>
        <source>Использование: Dvigatron [ФАЙЛ.dvg]
Читает, записывает и показывает поток диагностики ЭБУ Toyota OBD-I (контакт Vf1
через кабель на линию DSR последовательного порта). ФАЙЛ.dvg - запись, которую
открыть при запуске.
  --help     эта справка
  --version  версия программы
Без окна - dvg record (dvg --help).
</source>
        <translation>Usage: Dvigatron [FILE.dvg]
Reads, records and shows the diagnostic stream of Toyota OBD-I ECUs (pin Vf1
through a cable to the DSR line of a serial port). FILE.dvg is a recording to
open at start.
  --help     this help
  --version  the program&apos;s version
Without a window: dvg record (dvg --help).
</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Окно настроек</source>
        <translation>Settings window</translation>
    </message>
    <message>
        <source>: чужие строки файла настроек не записаны, иначе файл стал бы больше 1 МБ</source>
        <translation>: foreign lines of the settings file were not written, or the file would have grown beyond 1 MB</translation>
    </message>
    <message>
        <source>Неверная производительность форсунок.</source>
        <translation>Invalid injector flow.</translation>
    </message>
    <message>
        <source>Неверное количество форсунок.</source>
        <translation>Invalid number of injectors.</translation>
    </message>
    <message>
        <source>Неверная частота работы форсунок.</source>
        <translation>Invalid injection frequency.</translation>
    </message>
    <message>
        <source>Поле не заполнено: нужно целое число.</source>
        <translation>The field is empty: a whole number is needed.</translation>
    </message>
    <message>
        <source>«%1» не является целым числом.</source>
        <translation>“%1” is not a whole number.</translation>
    </message>
    <message>
        <source>Dvigatron: окно настроек не применено: </source>
        <translation>Dvigatron: the settings window was not applied: </translation>
    </message>
    <message>
        <source>Настройка единиц измерений</source>
        <translation>Units of measurement</translation>
    </message>
    <message>
        <source>Стандартные для двигателя</source>
        <translation>Standard for the engine</translation>
    </message>
    <message>
        <source>Свои настройки</source>
        <translation>Own settings</translation>
    </message>
    <message>
        <source>Дроссельная заслонка</source>
        <translation>Throttle</translation>
    </message>
    <message>
        <source>Градусы (Град.)</source>
        <translation>Degrees (deg.)</translation>
    </message>
    <message>
        <source>Проценты (%)</source>
        <translation>Percent (%)</translation>
    </message>
    <message>
        <source>Температурная зависимость</source>
        <translation>Temperature curve</translation>
    </message>
    <message>
        <source>Прямая</source>
        <translation>Direct</translation>
    </message>
    <message>
        <source>Обратная</source>
        <translation>Inverse</translation>
    </message>
    <message>
        <source>Измеритель на впуске</source>
        <translation>Intake air meter</translation>
    </message>
    <message>
        <source>MAP, кПа</source>
        <translation>MAP, kPa</translation>
    </message>
    <message>
        <source>MAP, мм.рт.ст.</source>
        <translation>MAP, mmHg</translation>
    </message>
    <message>
        <source>MAP-Turbo, кПа</source>
        <translation>MAP-Turbo, kPa</translation>
    </message>
    <message>
        <source>MAP-Turbo, мм.рт.ст.</source>
        <translation>MAP-Turbo, mmHg</translation>
    </message>
    <message>
        <source>MAF, гр./сек.</source>
        <translation>MAF, g/s</translation>
    </message>
    <message>
        <source>VAF, В</source>
        <translation>VAF, V</translation>
    </message>
    <message>
        <source>Клапан холостого хода</source>
        <translation>Idle air valve</translation>
    </message>
    <message>
        <source>% от 255</source>
        <translation>% of 255</translation>
    </message>
    <message>
        <source>Шаг</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>Настройка приёма</source>
        <translation>Reception</translation>
    </message>
    <message>
        <source>Инверсный адптер</source>
        <translation>Inverting adapter</translation>
    </message>
    <message>
        <source>Напряжение лог.1 на DTR</source>
        <translation>Logic 1 voltage on DTR</translation>
    </message>
    <message>
        <source>Пониженная загрузка ЦП</source>
        <translation>Reduced CPU load</translation>
    </message>
    <message>
        <source>Дополнительные настройки</source>
        <translation>Further settings</translation>
    </message>
    <message>
        <source>Для расчёта ОРИЕНТИРОВОЧНОГО расхода</source>
        <translation>For the APPROXIMATE fuel consumption</translation>
    </message>
    <message>
        <source>Производительность форсунки                гр/15сек</source>
        <translation>Injector flow                g/15 s</translation>
    </message>
    <message>
        <source>Количество форсунок           шт</source>
        <translation>Number of injectors           pcs</translation>
    </message>
    <message>
        <source>Форсунки работают           раз за 2 об. коленвала</source>
        <translation>Injectors fire           times per 2 crankshaft turns</translation>
    </message>
    <message>
        <source>Ок</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
