<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>TMainForm</name>
    <message>
        <source>Pellmore</source>
        <translation>Pellmore</translation>
    </message>
</context>
<context>
    <name>TSettingsPanel</name>
    <message>
        <source>Player name:</source>
        <translation>Имя игрока:</translation>
    </message>
    <message>
        <source> MIDI device </source>
        <translation> Драйвер MIDI </translation>
    </message>
    <message>
        <source>Play music</source>
        <translation>Включить музыку</translation>
    </message>
    <message>
        <source> Sound </source>
        <translation> Опции звука </translation>
    </message>
    <message>
        <source>Play sound effects</source>
        <translation>Включить звук</translation>
    </message>
    <message>
        <source>Show debug counters</source>
        <translation>Показывать отладочную фигню</translation>
    </message>
    <message>
        <source>Show aim</source>
        <translation>Показывать прицел</translation>
    </message>
    <message>
        <source>Music volume</source>
        <translation>Громкость музыки</translation>
    </message>
    <message>
        <source>Effects volume</source>
        <translation>Громкость эффектов</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Settings cannot be saved: %1 cannot be read</source>
        <translation>Настройки не сохранить: %1 не читается</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Error saving settings to %1</source>
        <translation>Ошибка сохранения настроек в %1</translation>
    </message>
</context>
<context>
    <name>TGButtons</name>
    <message>
        <source>Game</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Records</source>
        <translation>Рекорды</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Next round</source>
        <translation>Следующий раунд</translation>
    </message>
</context>
</TS>
