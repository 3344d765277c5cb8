<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>DisplayLines</name>
    <message>
        <source>Идентификатор:</source>
        <translation>Identifier:</translation>
    </message>
    <message>
        <source>Прибл.расход гал/час:</source>
        <translation>Approx. fuel gal/h:</translation>
    </message>
    <message>
        <source>Прибл.расход л/час:</source>
        <translation>Approx. fuel l/h:</translation>
    </message>
    <message>
        <source>Прибл.расход миль/гал:</source>
        <translation>Approx. fuel mpg:</translation>
    </message>
    <message>
        <source>Прибл.расход л/100:</source>
        <translation>Approx. fuel l/100:</translation>
    </message>
    <message>
        <source>Кадр/Всего (сбой):</source>
        <translation>Frame/Total (suspect):</translation>
    </message>
    <message>
        <source>Кадр/Всего:</source>
        <translation>Frame/Total:</translation>
    </message>
    <message>
        <source>Время:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>гал/ч</source>
        <translation>gal/h</translation>
    </message>
    <message>
        <source>л/ч</source>
        <translation>l/h</translation>
    </message>
    <message>
        <source>миль/гал</source>
        <translation>mpg</translation>
    </message>
    <message>
        <source>л/100</source>
        <translation>l/100</translation>
    </message>
</context>
<context>
    <name>Graph</name>
    <message>
        <source>-(усреднён)</source>
        <translation>-(averaged)</translation>
    </message>
    <message>
        <source>Графики  с %1 по %2 кадр</source>
        <translation>Graphs  frames %1 to %2</translation>
    </message>
</context>
<context>
    <name>Parameters</name>
    <message>
        <source>150С</source>
        <translation>150C</translation>
    </message>
    <message>
        <source>50С</source>
        <translation>50C</translation>
    </message>
    <message>
        <source>-50С</source>
        <translation>-50C</translation>
    </message>
    <message>
        <source>5В</source>
        <translation>5V</translation>
    </message>
    <message>
        <source>2,5В</source>
        <translation>2.5V</translation>
    </message>
    <message>
        <source>0В</source>
        <translation>0V</translation>
    </message>
    <message>
        <source>5.А  MAP в дюйм.рт.ст.:</source>
        <translation>5.A  MAP, inHg:</translation>
    </message>
    <message>
        <source> дюйм.рт.ст.</source>
        <translation> inHg</translation>
    </message>
    <message>
        <source> дюйм</source>
        <translation> inHg</translation>
    </message>
    <message>
        <source>39,3дюйм</source>
        <translation>39.3inHg</translation>
    </message>
    <message>
        <source>19дюйм</source>
        <translation>19inHg</translation>
    </message>
    <message>
        <source>0дюйм</source>
        <translation>0inHg</translation>
    </message>
    <message>
        <source>39,37дюйм</source>
        <translation>39.37inHg</translation>
    </message>
    <message>
        <source>19,69дюйм</source>
        <translation>19.69inHg</translation>
    </message>
    <message>
        <source>5.А  MAP-T в дюйм.рт.ст.:</source>
        <translation>5.A  MAP-T, inHg:</translation>
    </message>
    <message>
        <source>59,1дюйм</source>
        <translation>59.1inHg</translation>
    </message>
    <message>
        <source>29,5дюйм</source>
        <translation>29.5inHg</translation>
    </message>
    <message>
        <source>59,06дюйм</source>
        <translation>59.06inHg</translation>
    </message>
    <message>
        <source>29,53дюйм</source>
        <translation>29.53inHg</translation>
    </message>
    <message>
        <source> град.F</source>
        <translation> °F</translation>
    </message>
    <message>
        <source>302F</source>
        <translation>302F</translation>
    </message>
    <message>
        <source>122F</source>
        <translation>122F</translation>
    </message>
    <message>
        <source>-58F</source>
        <translation>-58F</translation>
    </message>
    <message>
        <source> миль/ч</source>
        <translation> mph</translation>
    </message>
    <message>
        <source>124миль/ч</source>
        <translation>124mph</translation>
    </message>
    <message>
        <source>62,1миль/ч</source>
        <translation>62.1mph</translation>
    </message>
    <message>
        <source>0миль/ч</source>
        <translation>0mph</translation>
    </message>
    <message>
        <source>1.А  Форсунки:</source>
        <translation>1.A  Injection:</translation>
    </message>
    <message>
        <source> мс.</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>30мс</source>
        <translation>30ms</translation>
    </message>
    <message>
        <source>15мс</source>
        <translation>15ms</translation>
    </message>
    <message>
        <source>0мс</source>
        <translation>0ms</translation>
    </message>
    <message>
        <source>2.А  Зажигание:</source>
        <translation>2.A  Ignition:</translation>
    </message>
    <message>
        <source> град.</source>
        <translation> deg</translation>
    </message>
    <message>
        <source>100гр</source>
        <translation>100°</translation>
    </message>
    <message>
        <source>0гр</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>-100гр</source>
        <translation>-100°</translation>
    </message>
    <message>
        <source>3.А  Клапан ХХ(% от 255):</source>
        <translation>3.A  IAC(% of 255):</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>3.А  Клапан ХХ(шаг):</source>
        <translation>3.A  IAC(steps):</translation>
    </message>
    <message>
        <source> шаг</source>
        <translation> steps</translation>
    </message>
    <message>
        <source>4.А  Частота вращ.:</source>
        <translation>4.A  Engine speed:</translation>
    </message>
    <message>
        <source> об/м</source>
        <translation> rpm</translation>
    </message>
    <message>
        <source>5.А  MAP в кПа:</source>
        <translation>5.A  MAP, kPa:</translation>
    </message>
    <message>
        <source> kPa</source>
        <translation> kPa</translation>
    </message>
    <message>
        <source>133кПа</source>
        <translation>133kPa</translation>
    </message>
    <message>
        <source>66кПа</source>
        <translation>66kPa</translation>
    </message>
    <message>
        <source>0кПа</source>
        <translation>0kPa</translation>
    </message>
    <message>
        <source>5.А  MAP в мм.рт.ст.:</source>
        <translation>5.A  MAP, mmHg:</translation>
    </message>
    <message>
        <source> мм.рт.ст.</source>
        <translation> mmHg</translation>
    </message>
    <message>
        <source> мм</source>
        <translation> mmHg</translation>
    </message>
    <message>
        <source>1000мм</source>
        <translation>1000mm</translation>
    </message>
    <message>
        <source>500мм</source>
        <translation>500mm</translation>
    </message>
    <message>
        <source>0мм</source>
        <translation>0mm</translation>
    </message>
    <message>
        <source>5.А  MAP-T в кПа:</source>
        <translation>5.A  MAP-T, kPa:</translation>
    </message>
    <message>
        <source>200кПа</source>
        <translation>200kPa</translation>
    </message>
    <message>
        <source>100кПа</source>
        <translation>100kPa</translation>
    </message>
    <message>
        <source>5.А  MAP-T в мм.рт.ст.:</source>
        <translation>5.A  MAP-T, mmHg:</translation>
    </message>
    <message>
        <source>1500мм</source>
        <translation>1500mm</translation>
    </message>
    <message>
        <source>750мм</source>
        <translation>750mm</translation>
    </message>
    <message>
        <source>5.А  MAF в гр/сек:</source>
        <translation>5.A  MAF, g/s:</translation>
    </message>
    <message>
        <source> гр/c</source>
        <translation> g/s</translation>
    </message>
    <message>
        <source> г/с</source>
        <translation> g/s</translation>
    </message>
    <message>
        <source>200гр/с</source>
        <translation>200g/s</translation>
    </message>
    <message>
        <source>100гр/с</source>
        <translation>100g/s</translation>
    </message>
    <message>
        <source>0гр/с</source>
        <translation>0g/s</translation>
    </message>
    <message>
        <source>5.А  VAF, В:</source>
        <translation>5.A  VAF, V:</translation>
    </message>
    <message>
        <source> В</source>
        <translation> V</translation>
    </message>
    <message>
        <source>2,5</source>
        <translation>2.5</translation>
    </message>
    <message>
        <source>6.А  Темпер.ОЖ(Прям.):</source>
        <translation>6.A  Coolant(direct):</translation>
    </message>
    <message>
        <source> град.С</source>
        <translation> °C</translation>
    </message>
    <message>
        <source>6.А  Темпер.ОЖ(Обр.):</source>
        <translation>6.A  Coolant(inverse):</translation>
    </message>
    <message>
        <source>7.А  Дрос.засл.,град:</source>
        <translation>7.A  Throttle,deg:</translation>
    </message>
    <message>
        <source>50гр</source>
        <translation>50°</translation>
    </message>
    <message>
        <source>7.А  Дрос.засл.,%:</source>
        <translation>7.A  Throttle,%:</translation>
    </message>
    <message>
        <source> %.</source>
        <translation> %</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>8.А  Скорость:</source>
        <translation>8.A  Speed:</translation>
    </message>
    <message>
        <source> км/ч</source>
        <translation> km/h</translation>
    </message>
    <message>
        <source>200км/ч</source>
        <translation>200km/h</translation>
    </message>
    <message>
        <source>100км/ч</source>
        <translation>100km/h</translation>
    </message>
    <message>
        <source>0км/ч</source>
        <translation>0km/h</translation>
    </message>
    <message>
        <source>9.А  Коррекция Л:</source>
        <translation>9.A  Correction L:</translation>
    </message>
    <message>
        <source>В</source>
        <translation>V</translation>
    </message>
    <message>
        <source>10.А  Коррекция Пр:</source>
        <translation>10.A  Correction R:</translation>
    </message>
    <message>
        <source>Впрыск:</source>
        <translation>Injection:</translation>
    </message>
    <message>
        <source>Зажигание:</source>
        <translation>Ignition:</translation>
    </message>
    <message>
        <source>3.А  Клапан ХХ:</source>
        <translation>3.A  IAC:</translation>
    </message>
    <message>
        <source>Клапан ХХ:</source>
        <translation>IAC:</translation>
    </message>
    <message>
        <source>Обороты:</source>
        <translation>RPM:</translation>
    </message>
    <message>
        <source>5.А  Воздух:</source>
        <translation>5.A  Air:</translation>
    </message>
    <message>
        <source>MAP/MAF:</source>
        <translation>MAP/MAF:</translation>
    </message>
    <message>
        <source>6.А  Темпер.ОЖ:</source>
        <translation>6.A  Coolant:</translation>
    </message>
    <message>
        <source>Темп.ОЖ:</source>
        <translation>Coolant:</translation>
    </message>
    <message>
        <source>7.А  Дрос.засл.:</source>
        <translation>7.A  Throttle:</translation>
    </message>
    <message>
        <source>Дрос.засл:</source>
        <translation>Throttle:</translation>
    </message>
    <message>
        <source>Скорость:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>Коррекция Л:</source>
        <translation>Correction L:</translation>
    </message>
    <message>
        <source>Коррекция Пр:</source>
        <translation>Correction R:</translation>
    </message>
</context>
<context>
    <name>StatusBits</name>
    <message>
        <source>11.0  Переоб.посл.зап.:</source>
        <translation>11.0  After-start enr.:</translation>
    </message>
    <message>
        <source>Вкл</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Откл</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Переоб.посл.зап.</source>
        <translation>After-start enr.</translation>
    </message>
    <message>
        <source>11.1  Холодный двиг.:</source>
        <translation>11.1  Cold engine:</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Холодный двиг.</source>
        <translation>Cold engine</translation>
    </message>
    <message>
        <source>11.4  Детонация:</source>
        <translation>11.4  Knock:</translation>
    </message>
    <message>
        <source>Детонация</source>
        <translation>Knock</translation>
    </message>
    <message>
        <source>11.5  Обратн.связь:</source>
        <translation>11.5  Closed loop:</translation>
    </message>
    <message>
        <source>Обратн.связь</source>
        <translation>Closed loop</translation>
    </message>
    <message>
        <source>11.6  Доп.обогащение:</source>
        <translation>11.6  Extra enrichment:</translation>
    </message>
    <message>
        <source>Доп.обогащение</source>
        <translation>Extra enrich.</translation>
    </message>
    <message>
        <source>12.0  Стартер:</source>
        <translation>12.0  Starter:</translation>
    </message>
    <message>
        <source>Стартер</source>
        <translation>Starter</translation>
    </message>
    <message>
        <source>12.1  Дроссельная засл.:</source>
        <translation>12.1  Throttle (idle):</translation>
    </message>
    <message>
        <source>Закр</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Откр</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Дрос.заслонка</source>
        <translation>Throttle</translation>
    </message>
    <message>
        <source>12.2  Кондиционер:</source>
        <translation>12.2  Air conditioner:</translation>
    </message>
    <message>
        <source>Кондиционер</source>
        <translation>A/C</translation>
    </message>
    <message>
        <source>12.3  Нейтраль:</source>
        <translation>12.3  Neutral:</translation>
    </message>
    <message>
        <source>Нейтраль</source>
        <translation>Neutral</translation>
    </message>
    <message>
        <source>12.4  Смесь Левая:</source>
        <translation>12.4  Mixture left:</translation>
    </message>
    <message>
        <source>БОГАТАЯ</source>
        <translation>RICH</translation>
    </message>
    <message>
        <source>бедная</source>
        <translation>lean</translation>
    </message>
    <message>
        <source>БОГАТ</source>
        <translation>RICH</translation>
    </message>
    <message>
        <source>бедн</source>
        <translation>lean</translation>
    </message>
    <message>
        <source>Смесь Л.</source>
        <translation>Mixture L.</translation>
    </message>
    <message>
        <source>12.5  Смесь Правая:</source>
        <translation>12.5  Mixture right:</translation>
    </message>
    <message>
        <source>Смесь Пр.</source>
        <translation>Mixture R.</translation>
    </message>
    <message>
        <source>12.7  Диагностика?:</source>
        <translation>12.7  Diagnosis?:</translation>
    </message>
    <message>
        <source>Хорошо</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Плохо</source>
        <translation>Bad</translation>
    </message>
    <message>
        <source>Хор</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Диагностика?</source>
        <translation>Diagnosis?</translation>
    </message>
</context>
<context>
    <name>check</name>
    <message>
        <source>Сбойных кадров:</source>
        <translation>Suspect frames:</translation>
    </message>
    <message>
        <source>Номера сбойных кадров:</source>
        <translation>Suspect frame numbers:</translation>
    </message>
    <message>
        <source>Версия файла:</source>
        <translation>File version:</translation>
    </message>
    <message>
        <source>Кадров:</source>
        <translation>Frames:</translation>
    </message>
    <message>
        <source>Время первого кадра:</source>
        <translation>Time of the first frame:</translation>
    </message>
    <message>
        <source>Время последнего кадра:</source>
        <translation>Time of the last frame:</translation>
    </message>
    <message>
        <source>Модель автомобиля, год выпуска:</source>
        <translation>Car model, year:</translation>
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
        <source>Дополнительное описание, строк:</source>
        <translation>Further description, lines:</translation>
    </message>
    <message>
        <source>Причины снятия лога, строк:</source>
        <translation>Reasons for the log, lines:</translation>
    </message>
</context>
<context>
    <name>commands</name>
    <message>
        <source>FILE.dvg [--frame N]</source>
        <translation>FILE.dvg [--frame N]</translation>
    </message>
    <message>
        <source>показать кадры записи: 28 строк параметров на кадр, название и значение через табуляцию;
      у сбойного кадра (приёмник в нём сомневался) строка кадра - &quot;Кадр/Всего (сбой):&quot;</source>
        <translation>show the recording&apos;s frames: 28 parameter lines per frame, name and value separated
      by a tab; a suspect frame (one the receiver doubted) has the frame line
      &quot;Frame/Total (suspect):&quot;</translation>
    </message>
    <message>
        <source>FILE.dvg OUT.csv [--values [--spreadsheet]]</source>
        <translation>FILE.dvg OUT.csv [--values [--spreadsheet]]</translation>
    </message>
    <message>
        <source>записать таблицу для Excel (разделитель &quot;;&quot;); в записи со сбойными кадрами после &quot;Время&quot;
      ещё столбец &quot;Сбой&quot;: 1 - сбойный кадр, 0 - нет. С --values - таблица значений для программ
      разбора логов: строка на кадр, секунды от первого кадра, время, десять параметров в
      единицах настроек, двенадцать битов 0/1, расход, сбой; UTF-8, &quot;,&quot;, точка; с --spreadsheet -
      для электронной таблицы: &quot;;&quot;, десятичный разделитель, метка порядка байтов</source>
        <translation>write the table for Excel (separator &quot;;&quot;), its texts in Russian as the program writes it;
      a recording with suspect frames has one more column &quot;Сбой&quot; after &quot;Время&quot;: 1 for a
      suspect frame, 0 otherwise. With --values the decoded values for log analysis programs: a row
      per frame, seconds since the first frame, time, the ten parameters in the units of the
      settings, the twelve bits as 0/1, fuel, suspect mark; UTF-8, &quot;,&quot;, a point; with
      --spreadsheet for a spreadsheet: &quot;;&quot;, the decimal separator, a byte-order mark</translation>
    </message>
    <message>
        <source>FILE.dvg</source>
        <translation>FILE.dvg</translation>
    </message>
    <message>
        <source>проверить файл: версия, число кадров, число сбойных кадров и их номера, время первого и
      последнего кадра, комментарий; для повреждённого файла - номер строки с ошибкой</source>
        <translation>check a file: version, number of frames, number of suspect frames and their numbers, time
      of the first and last frame, comment; for a damaged file the number of the faulty line</translation>
    </message>
    <message>
        <source>--port NAME [--frames N] [--reason TEXT] OUT.dvg</source>
        <translation>--port NAME [--frames N] [--reason TEXT] OUT.dvg</translation>
    </message>
    <message>
        <source>читать кадры с порта без окна программы и записать их в файл, как &quot;Читать&quot; и &quot;Сохранить&quot;;
      NAME - порт, как в окне программы (COM1...COM50 или путь к устройству), SIM - эмулятор
      ЭБУ, SIM:FILE.dvg - повтор кадров записи. Инверсный адаптер, DTR и пониженная загрузка
      ЦП - из --settings (Adapter, DTR, LowCP). Чтение идёт до N кадров (1...2000, без
      --frames - 2000) или до Ctrl-C/SIGTERM/SIGHUP/SIGQUIT, затем принятое записывается;
      во время чтения OUT.dvg обновляется с первым кадром, каждые 20 кадров и не реже раза
      в минуту; ход чтения - на stderr. Комментарий к данным: модель, двигатель и
      трансмиссия из раздела Koment файла настроек, описание пустое, причина снятия лога -
      TEXT (без --reason - одна строка &quot;dvg record, порт NAME&quot;). Код выхода 1: порт не
      открылся или ни одного кадра не принято (файл не пишется), или OUT.dvg не записать
      (запись - в запасной файл рядом, в папке данных или во временной папке, путь - на
      stderr)</source>
        <translation>read frames from a port without the program&apos;s window and save them to a file, as &quot;Read&quot;
      and &quot;Save&quot; do; NAME is the port as in the program&apos;s window (COM1...COM50 or a device
      path), SIM the ECU emulator, SIM:FILE.dvg a replay of a recording&apos;s frames. Inverting
      adapter, DTR and reduced CPU load come from --settings (Adapter, DTR, LowCP). Reading
      goes on up to N frames (1...2000, without --frames 2000) or until Ctrl-C/SIGTERM/
      SIGHUP/SIGQUIT, then what was received is saved; while reading, OUT.dvg is updated
      with the first frame, every 20 frames and at least once a minute; progress goes to
      stderr. Data comment: model, engine and transmission from the Koment section of the
      settings file, an empty description, the reason for the log TEXT (without --reason
      the one line &quot;dvg record, порт NAME&quot;, in Russian as the file keeps it). Exit status 1:
      the port did not open or no frame was received (no file is written), or OUT.dvg
      cannot be written (the recording goes to a fallback file beside it, in the data
      folder or in the temporary folder, its path on stderr)</translation>
    </message>
    <message>
        <source>[--port NAME]</source>
        <translation>[--port NAME]</translation>
    </message>
    <message>
        <source>проверка производительности, как пункт меню &quot;Проверить производительность&quot;: текст
      результата на stdout; с --port проверка читает этот порт, как в программе, без него -
      без порта</source>
        <translation>timing check, as the menu item &quot;Check performance&quot;: the result text on stdout; with
      --port the check reads that port, as in the program, without it no port</translation>
    </message>
    <message>
        <source>FILE.dvg [--csv [--spreadsheet]]</source>
        <translation>FILE.dvg [--csv [--spreadsheet]]</translation>
    </message>
    <message>
        <source>FILE.dvg OUT.csv [--value injection|ignition|correction-left|correction-right]
      [--load air|throttle] [--rpm-step N] [--load-step X] [--spreadsheet] [--png OUT.png]</source>
        <translation>FILE.dvg OUT.csv [--value injection|ignition|correction-left|correction-right]
      [--load air|throttle] [--rpm-step N] [--load-step X] [--spreadsheet] [--png OUT.png]</translation>
    </message>
    <message>
        <source>карта двигателя: среднее параметра (по умолчанию время впрыска; ignition - опережение
      зажигания, correction-left/-right - коррекции смеси) в ячейках оборотов и нагрузки
      (air - датчик воздуха, по умолчанию; throttle - дроссельная заслонка) и число кадров
      в каждой; только кадры с работающим двигателем без сбоя. Ячейки шириной N об/мин (по
      умолчанию 500) и X в единицах нагрузки (по умолчанию 10 кПа, 75 мм рт. ст., 3 дюйм рт.
      ст., 0,5 В, 10 г/с, 10 град. или 10 %), строка и столбец - нижний край ячейки; пустая
      ячейка - пустая клетка. Таблица для программ или с --spreadsheet - для электронной
      таблицы, как export --values. С --png ещё картинка: средние цветом от синего к красному
      с числами в ячейках и подписями осей</source>
        <translation>engine map: the mean of a parameter (by default injection time; ignition - ignition
      advance, correction-left/-right - the mixture corrections) in cells of engine speed and
      load (air - the intake-air sensor, the default; throttle - the throttle) and the number
      of frames in each; only frames with the engine running and no suspect mark. Cells N rpm
      wide (default 500) and X in the load's units (default 10 kPa, 75 mmHg, 3 inHg, 0.5 V,
      10 g/s, 10 degrees or 10 %), each row and column named by its cell's lower edge; a cell
      without frames is left empty. A table for programs or with --spreadsheet for a
      spreadsheet, as export --values. With --png also a picture: the means coloured from blue
      to red with the numbers in the cells and the axes labelled</translation>
    </message>
    <message>
        <source>итоги поездки: начало, конец и длительность, пробег по скорости, приблизительный расход
      топлива (по данным форсунок из --settings), время в движении, средняя (пробег / время
      в движении) и наибольшая скорость, время работы двигателя, холостого хода (при
      работающем двигателе) и обратной связи, наименьшее, среднее и наибольшее значение
      каждого параметра в единицах настроек. Перерывы между кадрами дольше 10 с в пробег и
      расход не входят; время, пройденное заново после шага часов назад, не входит никуда.
      Сбойные кадры не входят ни во что, их число - отдельной строкой. С --csv - таблица
      для программ (UTF-8, &quot;,&quot;, точка, секунды, без единиц), с --spreadsheet - для
      электронной таблицы (&quot;;&quot;, десятичный разделитель, метка порядка байтов)</source>
        <translation>trip summary: start, end and duration, distance from the speed, approximate fuel used
      (from the injector data of --settings), driving time, average speed (distance / driving
      time) and top speed, time of the engine running, idling (with the engine running) and
      closed loop, the minimum, mean and maximum of each parameter in the units chosen. Breaks
      between frames longer than 10 s count in neither distance nor fuel; time covered again
      after the clock stepped back counts nowhere. Suspect frames count in nothing, their
      number on a line of its own. With --csv a table for programs (UTF-8, &quot;,&quot;, a point,
      seconds, no units), with --spreadsheet for a spreadsheet (&quot;;&quot;, the decimal
      separator, a byte-order mark)</translation>
    </message>
    <message>
        <source>FILE.dvg OUT.png --channel ПУНКТ [--channel ПУНКТ]... [--from S] [--frames N] [--cursor C]
      [--time-axis] [--width W] [--height H]</source>
        <translation>FILE.dvg OUT.png --channel ITEM [--channel ITEM]... [--from S] [--frames N] [--cursor C]
      [--time-axis] [--width W] [--height H]</translation>
    </message>
    <message>
        <source>картинка окна &quot;Графики&quot; в PNG, нарисованная тем же кодом, что и окно, с подписями шкал
      и легендой; экран не нужен. ПУНКТ - пункт списка канала: номер 0...31 (как Grafik1...
      Grafik6) или его текст по-русски или по-английски (без учёта регистра, двоеточий,
      лишних пробелов и латинской или русской &quot;А&quot; в &quot;8.А&quot;; неизвестный текст - ошибка со
      списком пунктов). До шести каналов; канал n (по порядку --channel) рисуется цветом
      coln из --settings (если в настройках нет ни одного цвета - своим цветом из шести
      различимых: красный, синий, зелёный, пурпурный, оранжевый, бирюзовый). Окно - N кадров с
      кадра S (по умолчанию с 1 до конца записи, как при открытии окна), курсор на кадре C
      (по умолчанию S + N/2 с округлением вверх, как при открытии окна, не дальше конца окна).
      Значения вне записи не подрезаются: ошибка вызова с допустимым диапазоном. Окно из
      одного кадра (запись из одного кадра) - как в окне: сетка без кривых, подписи &quot;0&quot;.
      Точка сбойного кадра - пустой квадратик 7x7 цвета канала, как в окне. --time-axis -
      подписи оси кадров временем от первого кадра записи (мин:с). --width, --height - та же
      картинка крупнее, до W и/или H точек (не больше 8000), с пропорциями окна. Формат - по
      расширению OUT: .png или другой, который умеет записывать Qt (.jpg, .bmp...)</source>
        <translation>the &quot;Graphs&quot; window&apos;s picture as PNG, drawn by the window&apos;s own code, with scale texts
      and a legend; no display needed. ITEM is an item of the channel list: its number
      0...31 (as Grafik1...Grafik6) or its text in Russian or English (case, colons, extra
      blanks and a Latin or Cyrillic &quot;A&quot; in &quot;8.A&quot; do not count; an unknown text is an error
      listing the items). Up to six channels; channel n (in the order of --channel) is drawn
      in colour coln of --settings (when the settings hold no colour at all, in its own of
      six distinct ones: red, blue, green, magenta, orange, teal). The window is N frames
      from frame S (by default 1 to the end of the recording, as the window opens), the
      cursor on frame C (by default S + N/2 rounded up, as the window opens, not past the
      window&apos;s end). Values outside the recording are not cut: a usage error gives the valid
      range. A window of one frame (a recording of one frame) is as in the window: the grid
      without curves, the scale texts &quot;0&quot;. The point of a suspect frame is a hollow 7x7
      square in the channel&apos;s colour, as in the window. --time-axis labels the frame axis
      with the time since the recording&apos;s first frame (min:s). --width, --height: the same
      picture larger, up to W and/or H pixels (8000 at most), in the window&apos;s proportions.
      The format follows OUT&apos;s extension: .png or another one Qt writes (.jpg, .bmp...)</translation>
    </message>
</context>
<context>
    <name>dvg</name>
    <message>
        <source>нужен один файл записи</source>
        <translation>one recording file is needed</translation>
    </message>
    <message>
        <source>в записи нет кадров</source>
        <translation>the recording holds no frames</translation>
    </message>
    <message>
        <source>не удаётся прочитать файл настроек: это не обычный файл</source>
        <translation>cannot read the settings file: it is not a regular file</translation>
    </message>
    <message>
        <source>не удаётся прочитать файл настроек: файл слишком велик (больше 1 МБ)</source>
        <translation>cannot read the settings file: the file is too large (over 1 MB)</translation>
    </message>
    <message>
        <source>не удаётся прочитать файл настроек. </source>
        <translation>cannot read the settings file. </translation>
    </message>
    <message>
        <source>--lang: нужно ru или en, а не %1</source>
        <translation>--lang: ru or en is needed, not %1</translation>
    </message>
    <message>
        <source>--units: нужно metric или imperial, а не %1</source>
        <translation>--units: metric or imperial is needed, not %1</translation>
    </message>
    <message>
        <source>Использование: dvg </source>
        <translation>Usage: dvg </translation>
    </message>
    <message>
        <source>Подробнее: dvg --help</source>
        <translation>More: dvg --help</translation>
    </message>
    <message>
        <source>нужны файл записи и имя таблицы</source>
        <translation>a recording file and a table name are needed</translation>
    </message>
    <message>
        <source>--spreadsheet - только вместе с --values</source>
        <translation>--spreadsheet goes only with --values</translation>
    </message>
    <message>
        <source>--spreadsheet - только вместе с --csv</source>
        <translation>--spreadsheet goes only with --csv</translation>
    </message>
    <message>
        <source>%1: нужно положительное число не больше 10000, а не %2</source>
        <translation>%1: a positive number up to 10000 is needed, not %2</translation>
    </message>
    <message>
        <source>--load: нужно air или throttle, а не %1</source>
        <translation>--load: air or throttle is needed, not %1</translation>
    </message>
    <message>
        <source>--value: нужно injection, ignition, correction-left или correction-right, а не %1</source>
        <translation>--value: injection, ignition, correction-left or correction-right is needed, not %1</translation>
    </message>
    <message>
        <source>в записи нет кадров с работающим двигателем без сбоя</source>
        <translation>the recording has no frame with the engine running and no suspect mark</translation>
    </message>
    <message>
        <source>в настройках нет единиц параметра карты</source>
        <translation>the settings give the map's parameter no unit</translation>
    </message>
    <message>
        <source>шаг слишком мелкий: больше %1 ячеек по оси</source>
        <translation>the step is too fine: more than %1 cells along an axis</translation>
    </message>
    <message>
        <source>--png: эта сборка без Qt не рисует картинок</source>
        <translation>--png: this build without Qt draws no pictures</translation>
    </message>
    <message>
        <source>--png: имя картинки должно кончаться на .png, а не %1</source>
        <translation>--png: the picture's name must end in .png, not %1</translation>
    </message>
    <message>
        <source>картинку не удалось нарисовать</source>
        <translation>the picture could not be drawn</translation>
    </message>
    <message>
        <source>--decimal-separator: нужен один знак (не цифра и не минус), а не %1</source>
        <translation>--decimal-separator: one character is needed (not a digit nor a minus), not %1</translation>
    </message>
    <message>
        <source>неизвестная команда: </source>
        <translation>unknown command: </translation>
    </message>
    <message>
        <source>параметру %1 значение не нужно</source>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <source>неизвестный параметр: </source>
        <translation>unknown option: </translation>
    </message>
    <message>
        <source>параметру %1 нужно значение</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>десятичный разделитель не может быть пустым или пробельным</source>
        <translation>the decimal separator cannot be empty or white space</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>аргумент %1 командной строки содержит неполный символ UTF-16, такое имя файла не прочитать</source>
        <translation>command line argument %1 holds an incomplete UTF-16 character, no file can be read by such a name</translation>
    </message>
    <message>
        <source>Ошибка: порт %1 не открывается</source>
        <translation>Error: port %1 does not open</translation>
    </message>
    <message>
        <source>номер кадра должен быть целым числом от 1: </source>
        <translation>the frame number must be a whole number from 1: </translation>
    </message>
    <message>
        <source>в файле нет кадра %1, всего кадров: %2</source>
        <translation>the file has no frame %1, frames in all: %2</translation>
    </message>
    <message>
        <source>лишний аргумент: </source>
        <translation>unexpected argument: </translation>
    </message>
    <message>
        <source>пустое имя порта</source>
        <translation>empty port name</translation>
    </message>
</context>
<context>
    <name>files</name>
    <message>
        <source>Данные не удалось подготовить к записи.</source>
        <translation>The data could not be prepared for writing.</translation>
    </message>
    <message>
        <source>Ошибка записи в файл.</source>
        <translation>Error writing the file.</translation>
    </message>
    <message>
        <source>Нет места на диске.</source>
        <translation>No space left on the disk.</translation>
    </message>
    <message>
        <source>Превышена дисковая квота.</source>
        <translation>Disk quota exceeded.</translation>
    </message>
    <message>
        <source>Доступ запрещён (нет прав).</source>
        <translation>Access denied (no permission).</translation>
    </message>
    <message>
        <source>Слишком длинное имя файла.</source>
        <translation>File name too long.</translation>
    </message>
    <message>
        <source>Файловая система только для чтения.</source>
        <translation>Read-only file system.</translation>
    </message>
    <message>
        <source>Нет такого файла или папки.</source>
        <translation>No such file or folder.</translation>
    </message>
    <message>
        <source>Часть пути не является папкой.</source>
        <translation>A part of the path is not a folder.</translation>
    </message>
    <message>
        <source>Под этим именем уже есть папка.</source>
        <translation>A folder of this name exists.</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода на устройстве.</source>
        <translation>Input/output error on the device.</translation>
    </message>
    <message>
        <source>Слишком много символических ссылок.</source>
        <translation>Too many symbolic links.</translation>
    </message>
    <message>
        <source>Открыто слишком много файлов.</source>
        <translation>Too many open files.</translation>
    </message>
    <message>
        <source>Файл слишком велик для этой файловой системы.</source>
        <translation>File too large for this file system.</translation>
    </message>
    <message>
        <source>Недостаточно памяти.</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>Файл занят другой программой.</source>
        <translation>The file is in use by another program.</translation>
    </message>
    <message>
        <source>Не удалось создать временный файл.</source>
        <translation>Could not create a temporary file.</translation>
    </message>
    <message>
        <source>Недопустимое имя файла.</source>
        <translation>Invalid file name.</translation>
    </message>
    <message>
        <source>Системная ошибка %1 (%2).</source>
        <translation>System error %1 (%2).</translation>
    </message>
    <message>
        <source>ожидалось число</source>
        <translation>a number was expected</translation>
    </message>
    <message>
        <source>слишком длинный комментарий: больше 100000 строк или 8 МБ</source>
        <translation>comment too long: over 100000 lines or 8 MB</translation>
    </message>
    <message>
        <source>число кадров должно быть от 1 до 2000</source>
        <translation>the number of frames must be 1 to 2000</translation>
    </message>
    <message>
        <source>пустая строка внутри кадров</source>
        <translation>empty line among the frames</translation>
    </message>
    <message>
        <source>файл кончается внутри кадров</source>
        <translation>the file ends among the frames</translation>
    </message>
    <message>
        <source>ожидалось время (Ч:мм:сс)</source>
        <translation>a time was expected (H:mm:ss)</translation>
    </message>
    <message>
        <source>неизвестная версия списка сбойных кадров</source>
        <translation>unknown version of the suspect frame list</translation>
    </message>
    <message>
        <source>файл кончается внутри списка сбойных кадров</source>
        <translation>the file ends inside the suspect frame list</translation>
    </message>
    <message>
        <source>лишняя строка после списка сбойных кадров</source>
        <translation>extra line after the suspect frame list</translation>
    </message>
    <message>
        <source>Повреждённый файл: строка %1: %2</source>
        <translation>Damaged file: line %1: %2</translation>
    </message>
    <message>
        <source>число сбойных кадров должно быть от 0 до %1</source>
        <translation>the number of suspect frames must be 0 to %1</translation>
    </message>
    <message>
        <source>ожидался номер сбойного кадра от 1 до %1, больше предыдущего</source>
        <translation>a suspect frame number 1 to %1, above the previous one, was expected</translation>
    </message>
    <message>
        <source>Ошибка чтения файла</source>
        <translation>Error reading the file</translation>
    </message>
    <message>
        <source>строка длиннее %1 байт</source>
        <translation>line longer than %1 bytes</translation>
    </message>
    <message>
        <source>символ CR внутри строки</source>
        <translation>CR character inside a line</translation>
    </message>
    <message>
        <source>Не удаётся открыть файл. </source>
        <translation>Cannot open the file. </translation>
    </message>
    <message>
        <source>Ошибка чтения файла. </source>
        <translation>Error reading the file. </translation>
    </message>
    <message>
        <source>Файл не этой программы</source>
        <translation>Not a file of this program</translation>
    </message>
    <message>
        <source>Это не обычный файл (папка, канал или устройство)</source>
        <translation>Not a regular file (a folder, a pipe or a device)</translation>
    </message>
    <message>
        <source>Файл слишком велик для записи Dvigatron (больше 16 МБ)</source>
        <translation>The file is too large for a Dvigatron recording (over 16 MB)</translation>
    </message>
    <message>
        <source>Файл сейчас записывает другой процесс (pid %1).</source>
        <translation>Another process is writing the file now (pid %1).</translation>
    </message>
    <message>
        <source>Файл сейчас записывает другой процесс.</source>
        <translation>Another process is writing the file now.</translation>
    </message>
    <message>
        <source>Символическая ссылка в общей папке принадлежит другому пользователю: запись через неё запрещена.</source>
        <translation>The symbolic link in a shared folder belongs to another user: writing through it is not allowed.</translation>
    </message>
    <message>
        <source>Файл в общей папке принадлежит другому пользователю: запись в него запрещена.</source>
        <translation>The file in a shared folder belongs to another user: writing to it is not allowed.</translation>
    </message>
    <message>
        <source>Это не обычный файл (устройство, канал или сокет).</source>
        <translation>This is not a regular file (a device, a pipe or a socket).</translation>
    </message>
    <message>
        <source>Файл только для чтения.</source>
        <translation>The file is read-only.</translation>
    </message>
</context>
<context>
    <name>help</name>
    <message>
        <source>dvg - записи Dvigatron (.dvg) без окна программы

Использование: dvg КОМАНДА [АРГУМЕНТЫ] [ПАРАМЕТРЫ]

Команды:
</source>
        <translation>dvg - Dvigatron recordings (.dvg) without the program&apos;s window

Usage: dvg COMMAND [ARGUMENTS] [OPTIONS]

Commands:
</translation>
    </message>
    <message>
        <source>
Общие параметры:
</source>
        <translation>
Common options:
</translation>
    </message>
    <message>
        <source>  --settings FILE.ini       настройки из этого файла (только чтение): единицы,
                            данные форсунок; для record также адаптер, DTR,
                            снижение загрузки и комментарий (без него -
                            значения первого запуска программы)
</source>
        <translation>  --settings FILE.ini       settings from this file (read only): units, injector
                            data; for record also adapter, DTR, reduced load and
                            comment (without it the values of the program&apos;s
                            first run)
</translation>
    </message>
    <message>
        <source>  --decimal-separator C     десятичный разделитель (без него - из локали,
                            запятая для ru_RU)
</source>
        <translation>  --decimal-separator C     decimal separator (without it the locale&apos;s, a comma
                            for ru_RU)
</translation>
    </message>
    <message>
        <source>  --lang ru|en              язык сообщений и показанных значений (без него -
                            из файла настроек, иначе из локали: en* - английский,
                            остальные - русский); файлы всегда пишутся по-русски
</source>
        <translation>  --lang ru|en              language of messages and shown values (without it
                            the settings file&apos;s, else the locale&apos;s: en* English,
                            all others Russian); files are always written in
                            Russian
</translation>
    </message>
    <message>
        <source>  --units metric|imperial   единицы показанных значений (без него - из файла
                            настроек, иначе метрические): °F, миль/ч, мили,
                            дюймы рт. ст., галлоны США и миль/гал
</source>
        <translation>  --units metric|imperial   units of shown values (without it the settings
                            file&apos;s, else metric): °F, mph, miles, inHg, US
                            gallons and mpg
</translation>
    </message>
    <message>
        <source>  --help                    эта справка; dvg КОМАНДА --help - справка команды
  --version                 версия

Код выхода: 0 - успешно, 1 - плохой или нечитаемый файл (record и timing: порт не
открылся, нет кадров, ошибка записи), 2 - неверный вызов.
</source>
        <translation>  --help                    this help; dvg COMMAND --help for a command&apos;s help
  --version                 version

Exit status: 0 success, 1 a bad or unreadable file (record and timing: the port did
not open, no frames, a write error), 2 bad usage.
</translation>
    </message>
</context>
<context>
    <name>plot</name>
    <message>
        <source>номер пункта канала вне %1: %2</source>
        <translation>channel item number outside %1: %2</translation>
    </message>
    <message>
        <source>нет такого пункта в списке канала: &quot;%1&quot;; нужен номер %2 или текст пункта:</source>
        <translation>no such item in the channel list: &quot;%1&quot;; a number %2 or an item&apos;s text is needed:</translation>
    </message>
    <message>
        <source>значение %1 должно быть целым числом от 1: %2</source>
        <translation>the value of %1 must be a whole number from 1: %2</translation>
    </message>
    <message>
        <source>нужны файл записи и имя картинки PNG</source>
        <translation>a recording file and a PNG picture name are needed</translation>
    </message>
    <message>
        <source>нужен хотя бы один канал: --channel ПУНКТ</source>
        <translation>at least one channel is needed: --channel ITEM</translation>
    </message>
    <message>
        <source>каналов не больше шести, задано: </source>
        <translation>six channels at most, given: </translation>
    </message>
    <message>
        <source>кадры 1...%1</source>
        <translation>frames 1...%1</translation>
    </message>
    <message>
        <source>начальный кадр %1 вне записи: %2</source>
        <translation>first frame %1 outside the recording: %2</translation>
    </message>
    <message>
        <source>окно из %1 кадров с кадра %2 выходит за запись (%3): --frames 1...%4</source>
        <translation>a window of %1 frames from frame %2 runs past the recording (%3): --frames 1...%4</translation>
    </message>
    <message>
        <source>кадр курсора %1 вне окна: кадры %2...%3</source>
        <translation>cursor frame %1 outside the window: frames %2...%3</translation>
    </message>
    <message>
        <source>в окне один кадр: кривые не рисуются, на картинке сетка и подписи, как в окне</source>
        <translation>one frame in the window: no curves are drawn, the picture shows the grid and texts, as the window does</translation>
    </message>
    <message>
        <source>не удалось закодировать картинку %1</source>
        <translation>could not encode the %1 picture</translation>
    </message>
    <message>
        <source>Кадр </source>
        <translation>Frame </translation>
    </message>
    <message>
        <source>значение %1 не больше %2 точек: %3</source>
        <translation>the value of %1 is %2 pixels at most: %3</translation>
    </message>
    <message>
        <source>имя картинки должно кончаться на .png или на расширение другого формата из %1: %2</source>
        <translation>the picture&apos;s name must end in .png or in the extension of another format of %1: %2</translation>
    </message>
    <message>
        <source>картинка не бывает меньше своего размера %1 точек: --width от %2, --height от %3</source>
        <translation>the picture is never smaller than its own size of %1 pixels: --width from %2, --height from %3</translation>
    </message>
    <message>
        <source>картинка с пропорциями окна вышла бы размером %1 точек, больше предела %2x%2</source>
        <translation>in the window&apos;s proportions the picture would be %1 pixels, above the limit of %2x%2</translation>
    </message>
    <message>
        <source>время от первого кадра записи, мин:с</source>
        <translation>time since the recording&apos;s first frame, min:s</translation>
    </message>
    <message>
        <source>нет программы рисования картинок %1: она ставится вместе с dvg; переустановите Dvigatron</source>
        <translation>no picture drawing program %1: it is installed with dvg; reinstall Dvigatron</translation>
    </message>
    <message>
        <source>не удалось запустить программу рисования картинок %1: %2</source>
        <translation>could not start the picture drawing program %1: %2</translation>
    </message>
    <message>
        <source>программа рисования картинок %1 потеряна: %2</source>
        <translation>lost the picture drawing program %1: %2</translation>
    </message>
</context>
<context>
    <name>record</name>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>файл только для чтения</source>
        <translation>the file is read-only</translation>
    </message>
    <message>
        <source>нет такой папки</source>
        <translation>no such folder</translation>
    </message>
    <message>
        <source>в папку нельзя записать</source>
        <translation>the folder cannot be written to</translation>
    </message>
    <message>
        <source>нужно одно имя файла записи</source>
        <translation>one recording file name is needed</translation>
    </message>
    <message>
        <source>нужен порт: --port NAME (SIM - эмулятор ЭБУ)</source>
        <translation>a port is needed: --port NAME (SIM is the ECU emulator)</translation>
    </message>
    <message>
        <source>число кадров должно быть целым от 1 до %1: %2</source>
        <translation>the number of frames must be a whole number from 1 to %1: %2</translation>
    </message>
    <message>
        <source>причина снятия лога не может быть пустой</source>
        <translation>the reason for the log cannot be empty</translation>
    </message>
    <message>
        <source>имя файла записи не может быть пустым</source>
        <translation>the recording file name cannot be empty</translation>
    </message>
    <message>
        <source> Запись не начата.</source>
        <translation> Recording not started.</translation>
    </message>
    <message>
        <source>чтение с порта %1, Ctrl-C - остановить и сохранить</source>
        <translation>reading port %1, Ctrl-C stops and saves</translation>
    </message>
    <message>
        <source>порт потерян</source>
        <translation>port lost</translation>
    </message>
    <message>
        <source>остановлено (%1), записываем принятое</source>
        <translation>stopped (%1), saving what was received</translation>
    </message>
    <message>
        <source>приёмник остановился</source>
        <translation>the receiver stopped</translation>
    </message>
    <message>
        <source>, чтение остановлено</source>
        <translation>, reading stopped</translation>
    </message>
    <message>
        <source>Кадров: </source>
        <translation>Frames: </translation>
    </message>
    <message>
        <source>ждём первый кадр</source>
        <translation>waiting for the first frame</translation>
    </message>
    <message>
        <source>  Сбойных кадров: </source>
        <translation>  Suspect frames: </translation>
    </message>
    <message>
        <source>  Потеряно кадров: </source>
        <translation>  Lost frames: </translation>
    </message>
    <message>
        <source>запись идёт в </source>
        <translation>recording goes to </translation>
    </message>
    <message>
        <source>промежуточную копию записать некуда, пробуем дальше</source>
        <translation>nowhere to write the interim copy, trying on</translation>
    </message>
    <message>
        <source>запись снова идёт в </source>
        <translation>recording goes to again: </translation>
    </message>
    <message>
        <source>не принято ни одного кадра, файл не записан</source>
        <translation>no frame received, no file written</translation>
    </message>
    <message>
        <source>, потеряно кадров: </source>
        <translation>, frames lost: </translation>
    </message>
    <message>
        <source>Данные в: %1, кадров: %2</source>
        <translation>Data in: %1, frames: %2</translation>
    </message>
    <message>
        <source>, сбойных кадров: </source>
        <translation>, suspect frames: </translation>
    </message>
    <message>
        <source>файл %1 не записан; запись (кадров: %2%3) сохранена в %4</source>
        <translation>file %1 not written; the recording (frames: %2%3) is saved in %4</translation>
    </message>
    <message>
        <source>запись (кадров: %1%2) не удалось сохранить ни в %3, ни рядом с ним, ни в папке данных, ни во временной папке</source>
        <translation>the recording (frames: %1%2) could not be saved in %3, nor beside it, nor in the data folder, nor in the temporary folder</translation>
    </message>
    <message>
        <source>; на диске - копия первых %1 кадров: %2</source>
        <translation>; on disk a copy of the first %1 frames: %2</translation>
    </message>
</context>
<context>
    <name>serial</name>
    <message>
        <source>нет такого порта</source>
        <translation>no such port</translation>
    </message>
    <message>
        <source>нет доступа к порту: нужна группа dialout: sudo adduser $USER dialout, затем войти заново</source>
        <translation>no access to the port: group dialout is needed: sudo adduser $USER dialout, then log in again</translation>
    </message>
    <message>
        <source>порт занят: его держит другая программа (или он остался в монопольном режиме)</source>
        <translation>the port is busy: another program holds it (or it was left in exclusive mode)</translation>
    </message>
    <message>
        <source>это не последовательный порт</source>
        <translation>this is not a serial port</translation>
    </message>
</context>
<context>
    <name>stats</name>
    <message>
        <source>миль</source>
        <translation>mi</translation>
    </message>
    <message>
        <source>гал</source>
        <translation>gal</translation>
    </message>
    <message>
        <source>миль/ч</source>
        <translation>mph</translation>
    </message>
    <message>
        <source>км</source>
        <translation>km</translation>
    </message>
    <message>
        <source>л</source>
        <translation>l</translation>
    </message>
    <message>
        <source>км/ч</source>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Длительность</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Кадров</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>Сбойных кадров, не учтено</source>
        <translation>Suspect frames, left out</translation>
    </message>
    <message>
        <source>Учтённое время</source>
        <translation>Counted time</translation>
    </message>
    <message>
        <source> (перерывов дольше 10 с: %1)</source>
        <translation> (breaks over 10 s: %1)</translation>
    </message>
    <message>
        <source>Пробег</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Расход топлива (приблизительно)</source>
        <translation>Fuel used (approximate)</translation>
    </message>
    <message>
        <source>Средняя скорость (пробег / время в движении)</source>
        <translation>Average speed (distance / driving time)</translation>
    </message>
    <message>
        <source>нет данных</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>Максимальная скорость</source>
        <translation>Top speed</translation>
    </message>
    <message>
        <source>Двигатель работал</source>
        <translation>Engine running</translation>
    </message>
    <message>
        <source>Холостой ход</source>
        <translation>Idling</translation>
    </message>
    <message>
        <source>Обратная связь</source>
        <translation>Closed loop</translation>
    </message>
    <message>
        <source>Время идёт назад, не учтено (кадры)</source>
        <translation>Time runs backward, left out (frames)</translation>
    </message>
    <message>
        <source>Параметр	Мин.	Сред.	Макс.</source>
        <translation>Parameter	Min.	Mean	Max.</translation>
    </message>
    <message>
        <source>Величина</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Время в движении</source>
        <translation>Driving time</translation>
    </message>
    <message>
        <source>Время в движении, с</source>
        <translation>Driving time, s</translation>
    </message>
    <message>
        <source>Время идёт назад, пропущено</source>
        <translation>Time runs backward, covered again uncounted</translation>
    </message>
    <message>
        <source>Время идёт назад, пропущено, с</source>
        <translation>Time runs backward, covered again uncounted, s</translation>
    </message>
    <message>
        <source>Длительность, с</source>
        <translation>Duration, s</translation>
    </message>
    <message>
        <source>Учтённое время, с</source>
        <translation>Counted time, s</translation>
    </message>
    <message>
        <source>Перерывов дольше 10 с</source>
        <translation>Breaks over 10 s</translation>
    </message>
    <message>
        <source>Пробег, %1</source>
        <translation>Distance, %1</translation>
    </message>
    <message>
        <source>Расход топлива (приблизительно), %1</source>
        <translation>Fuel used (approximate), %1</translation>
    </message>
    <message>
        <source>Средняя скорость (пробег / время в движении), %1</source>
        <translation>Average speed (distance / driving time), %1</translation>
    </message>
    <message>
        <source>Максимальная скорость, %1</source>
        <translation>Top speed, %1</translation>
    </message>
    <message>
        <source>Двигатель работал, с</source>
        <translation>Engine running, s</translation>
    </message>
    <message>
        <source>Холостой ход, с</source>
        <translation>Idling, s</translation>
    </message>
    <message>
        <source>Обратная связь, с</source>
        <translation>Closed loop, s</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Единица</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Мин.</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Сред.</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Макс.</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>все кадры записи сбойные (%1), считать нечего</source>
        <translation>every frame of the recording is suspect (%1), nothing to count</translation>
    </message>
</context>
<context>
    <name>timing</name>
    <message>
        <source>, затем войти заново</source>
        <translation>, then log in again</translation>
    </message>
    <message>
        <source>войти заново (группа dialout действует с нового входа)</source>
        <translation>log in again (the dialout group takes effect at the next login)</translation>
    </message>
    <message>
        <source>войти заново: %1 действует с входа в систему (pam_limits)</source>
        <translation>log in again: %1 takes effect at login (pam_limits)</translation>
    </message>
    <message>
        <source>Поток приёма: </source>
        <translation>Receiver thread: </translation>
    </message>
    <message>
        <source>Поток приёма: SCHED_FIFO, приоритет %1</source>
        <translation>Receiver thread: SCHED_FIFO, priority %1</translation>
    </message>
    <message>
        <source>Поток приёма: обычный приоритет (SCHED_OTHER): SCHED_FIFO не дан: </source>
        <translation>Receiver thread: normal priority (SCHED_OTHER): SCHED_FIFO not granted: </translation>
    </message>
    <message>
        <source>Поток приёма: обычный приоритет (SCHED_OTHER): нет права на SCHED_FIFO (ulimit -r: %1)</source>
        <translation>Receiver thread: normal priority (SCHED_OTHER): no right to SCHED_FIFO (ulimit -r: %1)</translation>
    </message>
    <message>
        <source>Разрешить: </source>
        <translation>To allow: </translation>
    </message>
    <message>
        <source>проверка не дала результата</source>
        <translation>the check gave no result</translation>
    </message>
    <message>
        <source>Чтение состояния порта: мин %1 / медиана %2 / макс %3 мкс (%4 чтений)</source>
        <translation>Port status read: min %1 / median %2 / max %3 µs (%4 reads)</translation>
    </message>
    <message>
        <source>, из них с ошибкой %1</source>
        <translation>, %1 of them failed</translation>
    </message>
    <message>
        <source>Смены состояния за 1 с: нет (линия не менялась)</source>
        <translation>Status changes in 1 s: none (the line did not change)</translation>
    </message>
    <message>
        <source>Смены состояния за 1 с: 1</source>
        <translation>Status changes in 1 s: 1</translation>
    </message>
    <message>
        <source>Смены состояния за 1 с: %1, кратчайший промежуток %2 мс (чаще раза в миллисекунду)</source>
        <translation>Status changes in 1 s: %1, shortest interval %2 ms (more often than once a millisecond)</translation>
    </message>
    <message>
        <source>Смены состояния за 1 с: %1, кратчайший промежуток %2 мс (не чаще раза в миллисекунду)</source>
        <translation>Status changes in 1 s: %1, shortest interval %2 ms (not more often than once a millisecond)</translation>
    </message>
    <message>
        <source>Ожидание перепадов: порт не умеет будить ожидающего (приём опрашивает линию)</source>
        <translation>Edge waits: the port cannot wake a waiter (reception polls the line)</translation>
    </message>
    <message>
        <source>Ожидание перепадов: ошибка порта</source>
        <translation>Edge waits: the port failed</translation>
    </message>
    <message>
        <source>Ожидание перепадов: порт умеет, но линия за %1 с не менялась (зажигание выключено?)</source>
        <translation>Edge waits: the port can wait, but the line did not change in %1 s (ignition off?)</translation>
    </message>
    <message>
        <source>Ожидание перепадов: работает (пробуждений за %2 с: %1; порт не считает перепады)</source>
        <translation>Edge waits: working (wake-ups in %2 s: %1; the port does not count edges)</translation>
    </message>
    <message>
        <source>Ожидание перепадов: работает (пробуждений за %2 с: %1, перепадов по счётчику порта: %3)</source>
        <translation>Edge waits: working (wake-ups in %2 s: %1, edges counted by the port: %3)</translation>
    </message>
    <message>
        <source>Приём: ожидание перепадов DSR</source>
        <translation>Reception: waiting for DSR edges</translation>
    </message>
    <message>
        <source>Приём: опрос состояния линии (выключена «Пониженная загрузка ЦП»)</source>
        <translation>Reception: polling the line status (&quot;Reduced CPU load&quot; is off)</translation>
    </message>
    <message>
        <source>Приём: опрос состояния линии (порт не умеет ждать перепадов линии)</source>
        <translation>Reception: polling the line status (the port cannot wait for line edges)</translation>
    </message>
</context>
<context>
    <name>ValuesExport</name>
    <message>
        <source>Время впрыска</source>
        <translation>Injection time</translation>
    </message>
    <message>
        <source>Опережение зажигания</source>
        <translation>Ignition advance</translation>
    </message>
    <message>
        <source>Клапан ХХ</source>
        <translation>Idle valve</translation>
    </message>
    <message>
        <source>Обороты</source>
        <translation>Engine speed</translation>
    </message>
    <message>
        <source>Воздух</source>
        <translation>Intake air</translation>
    </message>
    <message>
        <source>Температура ОЖ</source>
        <translation>Coolant temperature</translation>
    </message>
    <message>
        <source>Дроссельная заслонка</source>
        <translation>Throttle</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Vehicle speed</translation>
    </message>
    <message>
        <source>Коррекция Л</source>
        <translation>Correction L</translation>
    </message>
    <message>
        <source>Коррекция Пр</source>
        <translation>Correction R</translation>
    </message>
    <message>
        <source>об/мин</source>
        <translation>rpm</translation>
    </message>
    <message>
        <source>Кадр</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Время от начала</source>
        <translation>Elapsed</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Время суток</source>
        <translation>Time of day</translation>
    </message>
    <message>
        <source>Расход топлива</source>
        <translation>Fuel rate</translation>
    </message>
    <message>
        <source>Путевой расход</source>
        <translation>Fuel economy</translation>
    </message>
    <message>
        <source>Сбой</source>
        <translation>Suspect</translation>
    </message>
</context>
<context>
    <name>MapCommand</name>
    <message>
        <source>Кадров (%1)</source>
        <translation>Frames (%1)</translation>
    </message>
    <message>
        <source>Среднее: %1 (%2)</source>
        <translation>Mean: %1 (%2)</translation>
    </message>
</context>
</TS>
