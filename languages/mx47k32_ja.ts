<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>CustomProgressDialog</name>
    <message>
        <source>File Uploading...</source>
        <translation>ファイルをアップロードしています...</translation>
    </message>
    <message>
        <source>This operation may take a while.</source>
        <translation>この処理にはしばらく時間がかかります。</translation>
    </message>
</context>
<context>
    <name>PopupWindow</name>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
</context>
<context>
    <name>mainwindow</name>
    <message>
        <source>KORA-ZT51MV Setting Software</source>
        <translation>KORA-ZT51MV 設定ソフトウェア</translation>
    </message>
</context>
<context>
    <name>ModeTab</name>
    <message>
        <source>Video Stream Mode</source>
        <translation>ビデオストリームモード</translation>
    </message>
    <message>
        <source>H264</source>
        <translation>H264</translation>
    </message>
    <message>
        <source>MJPG</source>
        <translation>MJPG</translation>
    </message>
</context>
</TS>
