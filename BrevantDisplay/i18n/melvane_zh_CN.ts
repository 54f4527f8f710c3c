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
        <source>Reconnect When the Link Drops</source>
        <translation>连接断开时自动重连</translation>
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
</context>
<context>
    <name>CRTCMSourceDlg</name>
    <message>
        <source>%1 - received %2 bytes, sent %3 bytes to the receiver</source>
        <translation>%1 - 已接收 %2 字节，已发送 %3 字节到接收机</translation>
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
    <name>CorrectionRelay</name>
    <message>
        <source>Not connected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Streaming</source>
        <translation>正在接收数据流</translation>
    </message>
    <message>
        <source>Waiting to reconnect (%1 s)</source>
        <translation>等待重新连接 (%1 秒)</translation>
    </message>
    <message>
        <source>Waiting for the receiver link</source>
        <translation>等待接收机连接</translation>
    </message>
</context>
<context>
    <name>LinkReconnector</name>
    <message>
        <source>Reconnect in %1 s</source>
        <translation>%1 秒后重新连接</translation>
    </message>
    <message>
        <source>Reconnecting ...</source>
        <translation>正在重新连接...</translation>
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
</TS>
