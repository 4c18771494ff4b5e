<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QObject</name>
    <message>
        <source>Auto Update</source>
        <translation>Mise à jour automatique</translation>
    </message>
</context>
</TS>
