<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBrevantDisplayView</name>
    <message>
        <source>Data Messages</source>
        <translation>数据报文</translation>
    </message>
</context>
<context>
    <name>CLinkSetupDlg</name>
    <message>
        <source>Link Setup</source>
        <translation>连接设置</translation>
    </message>
    <message>
        <source>Data File</source>
        <translation>数据文件</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>Baud Rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>TCP Client</source>
        <translation>TCP客户端</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>服务器</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Link Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Correction Source</source>
        <translation>差分源</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Satellite Lockout</source>
        <translation>屏蔽卫星</translation>
    </message>
    <message>
        <source>Work Mode</source>
        <translation>工作模式</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>通用设置</translation>
    </message>
    <message>
        <source>3-Antenna Attitude</source>
        <translation>3天线测姿</translation>
    </message>
    <message>
        <source>Curve Settings</source>
        <translation>曲线设置</translation>
    </message>
    <message>
        <source>Function View</source>
        <translation>功能视图</translation>
    </message>
    <message>
        <source>PVT View</source>
        <translation>PVT视图</translation>
    </message>
    <message>
        <source>Sky View</source>
        <translation>星空图</translation>
    </message>
    <message>
        <source>Sky View Secondary</source>
        <translation>从站星空图</translation>
    </message>
    <message>
        <source>Attitude View</source>
        <translation>姿态视图</translation>
    </message>
    <message>
        <source>Curve View</source>
        <translation>变化曲线图</translation>
    </message>
    <message>
        <source>Time View</source>
        <translation>时间视图</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Switch the interface language</source>
        <translation>切换界面语言</translation>
    </message>
    <message>
        <source>File Record Mode</source>
        <translation>文件记录模式</translation>
    </message>
    <message>
        <source>File Recovery Mode</source>
        <translation>文件恢复模式</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>&amp;Link</source>
        <translation>通讯(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Receiver Settings</source>
        <translation>接收机设置(&amp;R)</translation>
    </message>
    <message>
        <source>R&amp;adio</source>
        <translation>电台(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>Sky View Systems</source>
        <translation>星空图卫星系统</translation>
    </message>
    <message>
        <source>Application Look</source>
        <translation>界面风格</translation>
    </message>
    <message>
        <source>Reset Layout</source>
        <translation>重置布局</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>窗口(&amp;W)</translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation>层叠</translation>
    </message>
    <message>
        <source>Tile</source>
        <translation>平铺</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Customize...</source>
        <translation>自定义...</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>快捷方式</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>About Melvane</source>
        <translation>关于 Melvane</translation>
    </message>
    <message>
        <source>Melvane %1
Utility for surveying-grade GNSS receivers.</source>
        <translation>Melvane %1
测量型GNSS接收机工具。</translation>
    </message>
    <message>
        <source>Fusion Dark</source>
        <translation>Fusion 深色</translation>
    </message>
    <message>
        <source>Unknown device</source>
        <translation>未知设备</translation>
    </message>
    <message>
        <source>Work path not set</source>
        <comment>at start</comment>
        <translation>工作路径未设置</translation>
    </message>
    <message>
        <source>Work path not set</source>
        <comment>after choosing</comment>
        <translation>未设置工作路径</translation>
    </message>
    <message>
        <source>Close connection disregarding raw data logging?</source>
        <translation>正在记录原始数据，仍要断开连接吗？</translation>
    </message>
    <message>
        <source>Failed to connect tcp server!</source>
        <translation>连接TCP服务器失败！</translation>
    </message>
    <message>
        <source>Convert to RINEX</source>
        <translation>转换到RINEX</translation>
    </message>
    <message>
        <source>RINEX Settings</source>
        <translation>转换设置</translation>
    </message>
    <message>
        <source>Antennas</source>
        <translation>天线设置</translation>
    </message>
</context>
<context>
    <name>CMapView</name>
    <message>
        <source>World Map</source>
        <translation>世界地图</translation>
    </message>
    <message>
        <source>The map page could not be loaded: %1</source>
        <translation>无法加载地图页面：%1</translation>
    </message>
    <message>
        <source>the web engine gave no reason</source>
        <translation>网页引擎未给出原因</translation>
    </message>
    <message>
        <source>it crashed</source>
        <translation>进程崩溃</translation>
    </message>
    <message>
        <source>it was killed</source>
        <translation>进程被终止</translation>
    </message>
    <message>
        <source>exit code %1</source>
        <translation>退出码 %1</translation>
    </message>
    <message>
        <source>The map&apos;s web engine process ended (%1). Close and open the world map to try again.</source>
        <translation>地图的网页引擎进程已结束（%1）。请关闭并重新打开世界地图再试。</translation>
    </message>
    <message>
        <source>The map page %1 is missing.</source>
        <translation>地图页面 %1 不存在。</translation>
    </message>
    <message>
        <source>The world map cannot be shown.</source>
        <translation>无法显示世界地图。</translation>
    </message>
    <message>
        <source>The web engine cannot start: its helper program was not found (looked for %1).</source>
        <translation>网页引擎无法启动：找不到其辅助程序（已查找 %1）。</translation>
    </message>
</context>
<context>
    <name>CRadioConfigDlg</name>
    <message>
        <source>Radio Board Settings</source>
        <translation>电台板设置</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Frequency Range</source>
        <translation>频率范围</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>功率</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>MessageStatisticsModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>数量</translation>
    </message>
</context>
<context>
    <name>ProjectItem</name>
    <message>
        <source>Messages</source>
        <translation>数据报文</translation>
    </message>
    <message>
        <source>Tracking</source>
        <translation>跟踪</translation>
    </message>
    <message>
        <source>World Map</source>
        <translation>世界地图</translation>
    </message>
    <message>
        <source>File Download</source>
        <translation>文件下载</translation>
    </message>
    <message>
        <source>Rinex Convert</source>
        <translation>Rinex转换</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>终端</translation>
    </message>
</context>
<context>
    <name>ReceiverMemoryHookup</name>
    <message>
        <source>Select the files to convert in the Rinex Convert list.</source>
        <translation>请在Rinex转换列表中选择要转换的文件。</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>Object Set</source>
        <translation>对象集</translation>
    </message>
    <message>
        <source>Brevant Receiver Utility</source>
        <translation>Brevant 接收机工具</translation>
    </message>
    <message>
        <source>Unkown receiver</source>
        <translation>未知接收机</translation>
    </message>
</context>
<context>
    <name>WorkFolderPanel</name>
    <message>
        <source>Up</source>
        <translation>上一级</translation>
    </message>
    <message>
        <source>Make the parent folder the work folder</source>
        <translation>把上一级文件夹设为工作路径</translation>
    </message>
    <message>
        <source>Choose folder...</source>
        <translation>选择文件夹...</translation>
    </message>
    <message>
        <source>Work folder</source>
        <translation>工作路径</translation>
    </message>
</context>
<context>
    <name>WorkmodeScriptEngine</name>
    <message>
        <source>Run log: %1</source>
        <translation>运行日志：%1</translation>
    </message>
</context>
<context>
    <name>CRinexSettingDlg</name>
    <message>
        <source>Declare every signal of the receiver family</source>
        <translation>声明接收机系列的全部信号</translation>
    </message>
    <message>
        <source>Long file names</source>
        <translation>长文件名</translation>
    </message>
    <message>
        <source>Marker and receiver number</source>
        <translation>点号与接收机号</translation>
    </message>
    <message>
        <source>Country code</source>
        <translation>国家代码</translation>
    </message>
    <message>
        <source>Compress with gzip (.gz)</source>
        <translation>用 gzip 压缩 (.gz)</translation>
    </message>
</context>
<context>
    <name>AddressAllowList</name>
    <message>
        <source>&quot;%1&quot; is no address or subnet</source>
        <translation>“%1”不是地址或子网</translation>
    </message>
</context>
<context>
    <name>StreamServer</name>
    <message>
        <source>Neither the TCP port nor the caster is enabled.</source>
        <translation>TCP 端口和播发器均未启用。</translation>
    </message>
    <message>
        <source>The caster needs a mount point.</source>
        <translation>播发器需要挂载点。</translation>
    </message>
    <message>
        <source>The caster needs a user and a password.</source>
        <translation>播发器需要用户名和密码。</translation>
    </message>
    <message>
        <source>The user name cannot contain ':'.</source>
        <translation>用户名不能包含“:”。</translation>
    </message>
    <message>
        <source>Cannot listen on port %1: %2</source>
        <translation>无法监听端口 %1：%2</translation>
    </message>
    <message>
        <source>Client %1 refused: its address is not allowed</source>
        <translation>已拒绝客户端 %1：其地址不在允许列表中</translation>
    </message>
    <message>
        <source>no request within %1 s</source>
        <translation>%1 秒内未收到请求</translation>
    </message>
    <message>
        <source>not an NTRIP request</source>
        <translation>不是 NTRIP 请求</translation>
    </message>
    <message>
        <source>no mount point &quot;%1&quot;</source>
        <translation>没有挂载点“%1”</translation>
    </message>
    <message>
        <source>wrong user or password</source>
        <translation>用户名或密码错误</translation>
    </message>
    <message>
        <source>no user and password</source>
        <translation>未提供用户名和密码</translation>
    </message>
    <message>
        <source>Client %1 refused: %2</source>
        <translation>已拒绝客户端 %1：%2</translation>
    </message>
    <message>
        <source>Client %1 dropped: it fell more than %2 KiB behind</source>
        <translation>已断开客户端 %1：其滞后超过 %2 KiB</translation>
    </message>
    <message>
        <source>Client %1 refused: %2 clients are connected already</source>
        <translation>已拒绝客户端 %1：已有 %2 个客户端连接</translation>
    </message>
</context>
<context>
    <name>TrackExport</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
</context>
<context>
    <name>RecordingTrack</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
</context>
<context>
    <name>CStreamServerDlg</name>
    <message>
        <source>Share the Receiver Stream</source>
        <translation>共享接收机数据流</translation>
    </message>
    <message>
        <source>Raw TCP server</source>
        <translation>原始 TCP 服务器</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>NTRIP caster</source>
        <translation>NTRIP 播发器</translation>
    </message>
    <message>
        <source>Keep the password in the system keychain</source>
        <translation>将密码保存在系统密钥环中</translation>
    </message>
    <message>
        <source>Mount point:</source>
        <translation>挂载点：</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>every address; or e.g. 192.168.1.0/24, 10.0.0.5</source>
        <translation>所有地址；或如 192.168.1.0/24, 10.0.0.5</translation>
    </message>
    <message>
        <source>Listen on every network interface (else this computer only)</source>
        <translation>监听所有网络接口（否则仅限本机）</translation>
    </message>
    <message>
        <source> KiB</source>
        <translation> KiB</translation>
    </message>
    <message>
        <source>Allowed addresses:</source>
        <translation>允许的地址：</translation>
    </message>
    <message>
        <source>Drop a client that falls behind by:</source>
        <translation>客户端滞后超过此值即断开：</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>%1 B</source>
        <translation>%1 B</translation>
    </message>
    <message>
        <source>%1 KiB</source>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <source>%1 MiB</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>%1 GiB</source>
        <translation>%1 GiB</translation>
    </message>
    <message numerus="yes">
        <source>Serving %n client(s), %1 sent</source>
        <translation>
            <numerusform>正在为 %n 个客户端提供服务，已发送 %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StreamSharing</name>
    <message>
        <source>&amp;Sharing</source>
        <translation>共享(&amp;S)</translation>
    </message>
    <message>
        <source>Stream Server...</source>
        <translation>数据流服务器...</translation>
    </message>
    <message>
        <source>Export Track...</source>
        <translation>导出轨迹...</translation>
    </message>
    <message>
        <source>Export Track of a Recording...</source>
        <translation>导出记录文件的轨迹...</translation>
    </message>
    <message>
        <source>Client %1 joined</source>
        <translation>客户端 %1 已连接</translation>
    </message>
    <message>
        <source>Client %1 left</source>
        <translation>客户端 %1 已断开</translation>
    </message>
    <message>
        <source>The keychain gave no password (%1): enter it for this session.</source>
        <translation>密钥环未提供密码（%1）：请为本次会话输入密码。</translation>
    </message>
    <message>
        <source>Not started: %1</source>
        <translation>未启动：%1</translation>
    </message>
    <message>
        <source>The keychain did not keep the password (%1): it holds for this session only.</source>
        <translation>密钥环未能保存密码（%1）：密码仅在本次会话中有效。</translation>
    </message>
    <message>
        <source>Serving the raw stream on TCP port %1</source>
        <translation>正在 TCP 端口 %1 上提供原始数据流</translation>
    </message>
    <message>
        <source>NTRIP caster on port %1, mount point %2</source>
        <translation>NTRIP 播发器位于端口 %1，挂载点 %2</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>Export Track</source>
        <translation>导出轨迹</translation>
    </message>
    <message>
        <source>The track holds no positions.</source>
        <translation>轨迹中没有位置。</translation>
    </message>
    <message>
        <source>GPX 1.1 (*.gpx)</source>
        <translation>GPX 1.1 (*.gpx)</translation>
    </message>
    <message>
        <source>KML 2.2 (*.kml)</source>
        <translation>KML 2.2 (*.kml)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Track of a Recording</source>
        <translation>记录文件的轨迹</translation>
    </message>
    <message>
        <source>Receiver recordings (*.cnb *.gps *.bin *.dat);;All files (*)</source>
        <translation>接收机记录文件 (*.cnb *.gps *.bin *.dat);;所有文件 (*)</translation>
    </message>
    <message numerus="yes">
        <source>Sharing: %n client(s), %1</source>
        <translation>
            <numerusform>共享：%n 个客户端，%1</numerusform>
        </translation>
    </message>
</context>
</TS>
