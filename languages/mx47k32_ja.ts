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
<context>
    <name>InfoTab</name>
    <message>
        <source>InfoTab</source>
        <translation>InfoTab</translation>
    </message>
    <message>
        <source>Software version</source>
        <translation>ソフトウェアバージョン</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>ファームウェアバージョン</translation>
    </message>
    <message>
        <source>FW Update</source>
        <translation>FWアップデート</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Back to System Default</source>
        <translation>システムの初期設定に戻す</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>デバイス情報</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>Open Source Licenses</source>
        <translation>オープンソースライセンス</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>ソフトウェア</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>1.02.00</source>
        <translation>1.02.00</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>ファームウェアアップデート</translation>
    </message>
    <message>
        <source>The firmware update will take a while and
 the device will reboot.
 Are you sure want to update?</source>
        <translation>ファームウェアのアップデートには時間がかかり、
 デバイスは再起動します。
 アップデートしてもよろしいですか？</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>今すぐアップデート</translation>
    </message>
    <message>
        <source>Firmware Update Failed</source>
        <translation>ファームウェアのアップデートに失敗しました</translation>
    </message>
    <message>
        <source>Please check if it is the lastest version.</source>
        <translation>最新のバージョンかどうかを確認してください。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Transmission Failed</source>
        <translation>転送に失敗しました</translation>
    </message>
    <message>
        <source>The file is damaged, please try again.</source>
        <translation>ファイルが破損しています。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Start Firmware Update</source>
        <translation>ファームウェアアップデートの開始</translation>
    </message>
    <message>
        <source>The device will reboot for firmware update,
 please do not unplug the USB cable during
 the camera update process.</source>
        <translation>ファームウェアアップデートのためデバイスが再起動します。
 カメラのアップデート中は
 USBケーブルを抜かないでください。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Reset all settings to default. 
Are you sure you want to reset ?</source>
        <translation>すべての設定を初期値に戻します。
リセットしてもよろしいですか？</translation>
    </message>
    <message>
        <source>Reset succesfully</source>
        <translation>リセットが完了しました</translation>
    </message>
    <message>
        <source>All settings have been reset to default values.</source>
        <translation>すべての設定が初期値に戻りました。</translation>
    </message>
    <message>
        <source>Choose firmware file</source>
        <translation>ファームウェアファイルの選択</translation>
    </message>
    <message>
        <source>firmware file(*.bin)</source>
        <translation>ファームウェアファイル(*.bin)</translation>
    </message>
    <message>
        <source>Open Source Licenses (PC Tool)</source>
        <translation>オープンソースライセンス（PCツール）</translation>
    </message>
    <message>
        <source>Open Source Licenses (Camera)</source>
        <translation>オープンソースライセンス（カメラ）</translation>
    </message>
</context>
</TS>
