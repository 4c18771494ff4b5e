<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LanguageProbe</name>
    <message>
        <source>Program</source>
        <translation>程序</translation>
    </message>
</context>
</TS>
