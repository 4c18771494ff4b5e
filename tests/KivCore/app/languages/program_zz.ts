<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zz">
<context>
    <name>LanguageProbe</name>
    <message>
        <source>Program</source>
        <translation>Zz</translation>
    </message>
</context>
</TS>
