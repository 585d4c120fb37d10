<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>mainwindow</name>
    <message>
        <source>KORA-ZT51MV Setting Software</source>
        <translation>KORA-ZT51MV 設定ソフトウェア</translation>
    </message>
</context>
</TS>
