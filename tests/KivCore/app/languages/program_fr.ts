<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>LanguageProbe</name>
    <message>
        <source>Program</source>
        <translation>Programme</translation>
    </message>
</context>
</TS>
