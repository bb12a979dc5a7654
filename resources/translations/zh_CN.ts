<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Midi</name>
    <message>
        <source>Device not found</source>
        <translation>未找到设备</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>File &quot;%1&quot; not found, reinstall application</source>
        <translation>未找到文件“%1”，请重新安装应用程序</translation>
    </message>
</context>
<context>
    <name>ThreadManager</name>
    <message>
        <source>Timeout expired</source>
        <translation>等待超时</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>Download completed</source>
        <translation>下载完成</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Fatal error</source>
        <translation>严重错误</translation>
    </message>
</context>
</TS>
