<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>File &quot;%1&quot; not found, reinstall application</source>
        <translation>Файл &quot;%1&quot; не найден, переустановите приложение</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Fatal error</source>
        <translation>Критическая ошибка</translation>
    </message>
</context>
</TS>
