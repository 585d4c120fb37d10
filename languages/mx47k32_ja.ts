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
    <name>SettingTab</name>
    <message>
        <source>ePTZ</source>
        <translation>ePTZ</translation>
    </message>
    <message>
        <source>Digital Zoom</source>
        <translation>デジタルズーム</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>露出</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>ゲイン</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>露出時間</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>ホワイトバランス</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Image Adjustment</source>
        <translation>画質調整</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>シャープネス</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>ガンマ</translation>
    </message>
    <message>
        <source>Backlight Compensation</source>
        <translation>逆光補正</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Distortion Correction</source>
        <translation>歪み補正</translation>
    </message>
    <message>
        <source>Anti-flicker</source>
        <translation>フリッカー防止</translation>
    </message>
    <message>
        <source>Auto Frame</source>
        <translation>オートフレーム</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>Zoom Level</source>
        <translation>ズームレベル</translation>
    </message>
    <message>
        <source>Tracking Active Speakers</source>
        <translation>話者追跡</translation>
    </message>
    <message>
        <source>Auto Zoom</source>
        <translation>オートズーム</translation>
    </message>
    <message>
        <source>Auto Zoom will automatically detect the 
human figure on the screen and zoom in on it.		
</source>
        <translation>オートズームは画面上の人物を
自動的に検出してズームインします。
</translation>
    </message>
    <message>
        <source>Tracking Active Speakers will track the speaker 
and display a voice animation next to it.									
*Notice: When there are multiple voices of 
people, Tracking Active Speaker will only 
capture the person who emits the largest 
decibel.
</source>
        <translation>話者追跡は話している人を追跡し、
その横に音声アニメーションを
表示します。
*注意：複数の人の声がある場合、
話者追跡は最も大きな声の人物
のみを捉えます。
</translation>
    </message>
    <message>
        <source>50Hz</source>
        <translation>50Hz</translation>
    </message>
    <message>
        <source>60Hz</source>
        <translation>60Hz</translation>
    </message>
    <message>
        <source>Digital Zoom will be Activated</source>
        <translation>デジタルズームを有効にします</translation>
    </message>
    <message>
        <source>Activating Digital Zoom will turn off Auto Zoom. 						
Are you sure you want to enable Digital Zoom ?</source>
        <translation>デジタルズームを有効にすると、
オートズームがオフになります。
デジタルズームを有効にしますか？</translation>
    </message>
    <message>
        <source>Auto Zoom will be Activated</source>
        <translation>オートズームを有効にします</translation>
    </message>
    <message>
        <source>Activating Auto Zoom will turn off Digital 
Zoom and restore it to the default value. 						
Are you sure you want to enable Auto Zoom ?</source>
        <translation>オートズームを有効にすると、デジタル
ズームがオフになり、初期値に戻ります。
オートズームを有効にしますか？</translation>
    </message>
    <message>
        <source>Gamma will be Activated</source>
        <translation>ガンマを有効にします</translation>
    </message>
    <message>
        <source>Activating Gamma will turn off 
Backlight Compensation. 						
Are you sure you want to activate Gamma ?</source>
        <translation>ガンマを有効にすると、
逆光補正がオフになります。
ガンマを有効にしますか？</translation>
    </message>
    <message>
        <source>Backlight Compensation will be Activated</source>
        <translation>逆光補正を有効にします</translation>
    </message>
    <message>
        <source>Activating Backlight Compensation will 
restore Gamma to the default value. 						
Are you sure you want to enable 
Backlight Compensation ?</source>
        <translation>逆光補正を有効にすると、
ガンマが初期値に戻ります。
逆光補正を有効にしますか？</translation>
    </message>
    <message>
        <source>HDR cannot be Turned On</source>
        <translation>HDRをオンにできません</translation>
    </message>
    <message>
        <source>Depending on the power supply capacity of the 							
currently connected PC USB Port, HDR may not be
 turned on. To enable HDR, you need to connect the							
camera to a USB Type-C port that can provide 1.5A							
or more. </source>
        <translation>接続しているPCのUSBポートの給電能力に
よっては、HDRをオンにできない場合が
あります。HDRを有効にするには、1.5A以上
を供給できるUSB Type-Cポートにカメラを
接続してください。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>有効にする</translation>
    </message>
</context>
<context>
    <name>mainwindow</name>
    <message>
        <source>KORA-ZT51MV Setting Software</source>
        <translation>KORA-ZT51MV 設定ソフトウェア</translation>
    </message>
    <message>
        <source>Camera is Not Connected</source>
        <translation>カメラが接続されていません</translation>
    </message>
</context>
<context>
    <name>mainwindowClass</name>
    <message>
        <source>MX47K32</source>
        <translation>MX47K32</translation>
    </message>
    <message>
        <source>streamLabel</source>
        <translation>streamLabel</translation>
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
