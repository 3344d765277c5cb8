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
</context>
<context>
    <name>Graph</name>
    <message>
        <source>-(усреднён)</source>
        <translation>-(averaged)</translation>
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
        <source>Средняя скорость</source>
        <translation>Average speed</translation>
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
        <source>Величина;Значение</source>
        <translation>Quantity;Value</translation>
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
        <source>Средняя скорость, %1</source>
        <translation>Average speed, %1</translation>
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
        <source>Параметр;Единица;Мин.;Сред.;Макс.</source>
        <translation>Parameter;Unit;Min.;Mean;Max.</translation>
    </message>
    <message>
        <source>все кадры записи сбойные (%1), считать нечего</source>
        <translation>every frame of the recording is suspect (%1), nothing to count</translation>
    </message>
</context>
</TS>
