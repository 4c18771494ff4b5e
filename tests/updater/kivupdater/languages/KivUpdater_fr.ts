<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>KivSystem::AutoUpdate</name>
    <message>
        <source>KIV Auto Update</source>
        <translation>Mise à jour KIV</translation>
    </message>
</context>
</TS>
