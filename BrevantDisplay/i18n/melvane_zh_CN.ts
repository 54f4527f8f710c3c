<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AddressAllowList</name>
    <message>
        <source>&quot;%1&quot; is no address or subnet</source>
        <translation>“%1”不是地址或子网</translation>
    </message>
</context>
<context>
    <name>AttitudePainter</name>
    <message>
        <source>Baseline = %1 m</source>
        <translation>基线 = %1 m</translation>
    </message>
</context>
<context>
    <name>C3DAttitudeSettingsDlg</name>
    <message>
        <source>Attitude Settings</source>
        <translation>测姿设置</translation>
    </message>
    <message>
        <source>Enable 2D attitude</source>
        <translation>启用二维姿态</translation>
    </message>
    <message>
        <source>Enable 3D attitude</source>
        <translation>启用三维姿态</translation>
    </message>
    <message>
        <source>Save attitude data</source>
        <translation>保存姿态数据</translation>
    </message>
    <message>
        <source>Smoothing window (s)</source>
        <translation>时间平滑窗口(秒)</translation>
    </message>
    <message>
        <source>Attitude Offset Corrections (°)</source>
        <translation>姿态偏移改正(°)</translation>
    </message>
    <message>
        <source>Main baseline offset</source>
        <translation>主基线偏差</translation>
    </message>
    <message>
        <source>Pitch offset</source>
        <translation>俯仰角偏差</translation>
    </message>
    <message>
        <source>Roll offset</source>
        <translation>滚转角偏差</translation>
    </message>
    <message>
        <source>Angle between baselines</source>
        <translation>两基线夹角</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Data files (*.txt);;All files (*.*)</source>
        <translation>数据文件 (*.txt);;所有文件 (*.*)</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>请输入整数。</translation>
    </message>
    <message>
        <source>Please enter a number.</source>
        <translation>请输入数字。</translation>
    </message>
    <message>
        <source>Please enter a number between %1 and %2.</source>
        <translation>请输入 %1 到 %2 之间的数。</translation>
    </message>
    <message>
        <source>Enter no more than 256 characters.</source>
        <translation>最多输入 256 个字符。</translation>
    </message>
</context>
<context>
    <name>CAntennaDlg</name>
    <message>
        <source>Use antenna parameter file</source>
        <translation>启用天线配置文件</translation>
    </message>
    <message>
        <source>Antenna</source>
        <translation>天线</translation>
    </message>
    <message>
        <source>Antenna phase centre</source>
        <translation>天线相位中心</translation>
    </message>
    <message>
        <source>Antenna bottom</source>
        <translation>天线底部</translation>
    </message>
    <message>
        <source>Survey mark</source>
        <translation>测量标志</translation>
    </message>
    <message>
        <source>Parameter file</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Antenna type</source>
        <translation>天线类型</translation>
    </message>
    <message>
        <source>Measured to</source>
        <translation>量取方式</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Antenna parameter file(*.ini)</source>
        <translation>天线参数文件(*.ini)</translation>
    </message>
</context>
<context>
    <name>CAntennaEditDlg</name>
    <message>
        <source>Antenna Editor</source>
        <translation>天线编辑器</translation>
    </message>
    <message>
        <source>Antenna type</source>
        <translation>天线类型</translation>
    </message>
</context>
<context>
    <name>CBrevantDisplayView</name>
    <message>
        <source>Data Messages</source>
        <translation>数据报文</translation>
    </message>
</context>
<context>
    <name>CCancelDlg</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Local Log</source>
        <translation>本地记录</translation>
    </message>
    <message>
        <source>Leave the logs on in the receiver after stopping</source>
        <translation>停止后接收机保持输出这些日志</translation>
    </message>
</context>
<context>
    <name>CCommandDlg</name>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Send File(*.txt *.bin)</source>
        <translation>发送文件(*.txt *.bin)</translation>
    </message>
    <message>
        <source>Append CR LF</source>
        <translation>追加回车换行</translation>
    </message>
    <message>
        <source>Ends a text command without a line end with CR LF</source>
        <translation>文本命令末尾没有换行时追加回车换行</translation>
    </message>
</context>
<context>
    <name>CCurveShowSetDlg</name>
    <message>
        <source>Curve Display Settings</source>
        <translation>变化曲线显示设置</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Velocity</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Attitude</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>Satellites (main)</source>
        <translation>卫星(主)</translation>
    </message>
    <message>
        <source>Satellites (secondary)</source>
        <translation>卫星(从)</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>信噪比</translation>
    </message>
    <message>
        <source>Elevation</source>
        <translation>高度角</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Signal</source>
        <translation>信号</translation>
    </message>
    <message>
        <source>Post-processing Import</source>
        <translation>事后数据导入</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>处理</translation>
    </message>
</context>
<context>
    <name>CDataView</name>
    <message>
        <source>File Name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Size (KB)</source>
        <translation>大小(KB)</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>点名</translation>
    </message>
    <message>
        <source>Antenna Height</source>
        <translation>天线高</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Get File List</source>
        <translation>获取文件列表</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>断点续传</translation>
    </message>
    <message>
        <source>Stop Download</source>
        <translation>停止下载</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Using file in receiver</source>
        <translation>接收机中正在使用的文件</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <source>Files in Recycle of the receiver</source>
        <translation>接收机回收站中的文件</translation>
    </message>
    <message>
        <source>File Download</source>
        <translation>文件下载</translation>
    </message>
    <message>
        <source>Convert to RINEX</source>
        <translation>转换为RINEX</translation>
    </message>
    <message>
        <source>(no station data)</source>
        <translation>（无测站信息）</translation>
    </message>
    <message>
        <source>RINEX files in %1</source>
        <translation>RINEX文件在 %1</translation>
    </message>
    <message>
        <source>Completed: %1</source>
        <translation>完成：%1</translation>
    </message>
    <message>
        <source>Not converted</source>
        <translation>未转换</translation>
    </message>
</context>
<context>
    <name>CDeleteFileNameDlg</name>
    <message>
        <source>Delete Data File</source>
        <translation>删除数据文件</translation>
    </message>
    <message>
        <source>Delete data file:</source>
        <translation>删除数据文件:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>删除所有</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CFileDownloadDlg</name>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CFileMapDlg</name>
    <message>
        <source>Memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>CFileView</name>
    <message>
        <source>Convert to RINEX</source>
        <translation>转换到RINEX</translation>
    </message>
    <message>
        <source>Conversion Settings</source>
        <translation>转换设置</translation>
    </message>
    <message>
        <source>Antenna Settings</source>
        <translation>天线设置</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Download time</source>
        <translation>下载时间</translation>
    </message>
    <message>
        <source>Size(KB)</source>
        <translation>大小(KB)</translation>
    </message>
    <message>
        <source>Receiver No.</source>
        <translation>接收机号</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>点名</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>型号</translation>
    </message>
    <message>
        <source>Ant. High</source>
        <translation>天线高</translation>
    </message>
    <message>
        <source>Ephemeris</source>
        <translation>星历</translation>
    </message>
    <message>
        <source>Epoch</source>
        <translation>历元</translation>
    </message>
    <message>
        <source>Rinex Convert</source>
        <translation>Rinex转换</translation>
    </message>
</context>
<context>
    <name>CFirmwareUpdateDlg</name>
    <message>
        <source>Firmware...</source>
        <translation>固件...</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Firmware Images (*.img);;All Files (*.*)</source>
        <translation>固件映像 (*.img);;所有文件 (*.*)</translation>
    </message>
</context>
<context>
    <name>CGetPjkParaDlg</name>
    <message>
        <source>Set PJK Parameters</source>
        <translation>设置PJK参数</translation>
    </message>
</context>
<context>
    <name>CGetPositionDlg</name>
    <message>
        <source>Set Fixed Position</source>
        <translation>设置固定坐标</translation>
    </message>
    <message>
        <source>Get Position</source>
        <translation>获取坐标</translation>
    </message>
    <message>
        <source>Latitude (°)</source>
        <translation>纬度(°)</translation>
    </message>
    <message>
        <source>Longitude (°)</source>
        <translation>经度(°)</translation>
    </message>
    <message>
        <source>Height (m)</source>
        <translation>高度(m)</translation>
    </message>
</context>
<context>
    <name>CImportFileDlg</name>
    <message>
        <source>Send File(*.txt *.bin)</source>
        <translation>发送文件(*.txt *.bin)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Command file:</source>
        <translation>命令文件：</translation>
    </message>
    <message>
        <source>Bytes per send:</source>
        <translation>每次发送字节数：</translation>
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
    <name>CLockoutDlg</name>
    <message>
        <source>Lock Out Satellites</source>
        <translation>屏蔽卫星</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>CLogEditDlg</name>
    <message>
        <source>Edit and Send Messages</source>
        <translation>报文编辑并发送</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CLogInfoOutDlg</name>
    <message>
        <source>Output port:</source>
        <translation>输出串口：</translation>
    </message>
    <message>
        <source>Rate:</source>
        <translation>频率：</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>格式：</translation>
    </message>
    <message>
        <source>Binary</source>
        <translation>二进制</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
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
        <source>Setup board</source>
        <translation>主板设置</translation>
    </message>
    <message>
        <source>Rinex &gt; Binex</source>
        <translation>Rinex &gt; Binex</translation>
    </message>
    <message>
        <source>Rine&amp;x</source>
        <translation>Rine&amp;x</translation>
    </message>
    <message>
        <source>Unknown receiver</source>
        <translation>未知接收机</translation>
    </message>
    <message>
        <source>Reset Layout</source>
        <translation>重置布局</translation>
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
    <message>
        <source>Reconnect When the Link Drops</source>
        <translation>连接断开时自动重连</translation>
    </message>
    <message>
        <source>Restart the app to switch to English</source>
        <translation>重启应用切换到英文</translation>
    </message>
    <message>
        <source>Restart the app to switch to Chinese</source>
        <translation>重启应用切换到中文</translation>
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
    <name>CNtripSouceTableDlg</name>
    <message>
        <source>Ntrip Source Table</source>
        <translation>Ntrip源列表</translation>
    </message>
    <message>
        <source>Mount Point</source>
        <translation>接入点</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>标识</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Carrier</source>
        <translation>载波</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>国家</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>纬度</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>经度</translation>
    </message>
    <message>
        <source>Nmea</source>
        <translation>NMEA</translation>
    </message>
    <message>
        <source>Solution</source>
        <translation>解算</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>生成器</translation>
    </message>
    <message>
        <source>Authentication</source>
        <translation>认证</translation>
    </message>
    <message>
        <source>Fee</source>
        <translation>收费</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>比特率</translation>
    </message>
</context>
<context>
    <name>CPosWnd</name>
    <message>
        <source>Property</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
</context>
<context>
    <name>CPropertiesWnd</name>
    <message>
        <source>Property</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
</context>
<context>
    <name>CQ15SetDlg</name>
    <message>
        <source>Get Mount Points</source>
        <translation>获取源节点</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Built-in Network</source>
        <translation>内置网络</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Mount Points</source>
        <translation>源节点</translation>
    </message>
    <message>
        <source>Output Messages</source>
        <translation>输出报文设置</translation>
    </message>
    <message>
        <source>Land Mode</source>
        <translation>Land模式</translation>
    </message>
    <message>
        <source>more</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Send Directly</source>
        <translation>直接发送</translation>
    </message>
    <message>
        <source>Edit and Send</source>
        <translation>编辑并发送</translation>
    </message>
</context>
<context>
    <name>CRDXC3Dialog</name>
    <message>
        <source>RDX3/5 Radio Settings</source>
        <translation>RDX3/5电台设置</translation>
    </message>
    <message>
        <source>Radio Parameters</source>
        <translation>电台参数</translation>
    </message>
    <message>
        <source>Protocol:</source>
        <translation>协议类型:</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>当前频道:</translation>
    </message>
    <message>
        <source>Serial baud rate:</source>
        <translation>串口波特率:</translation>
    </message>
    <message>
        <source>Air baud rate:</source>
        <translation>空中波特率:</translation>
    </message>
    <message>
        <source>Power (W):</source>
        <translation>功率(W):</translation>
    </message>
    <message>
        <source>Relay:</source>
        <translation>中继:</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>序列号:</translation>
    </message>
    <message>
        <source>Part number:</source>
        <translation>部件号:</translation>
    </message>
    <message>
        <source>Hardware version:</source>
        <translation>硬件版本:</translation>
    </message>
    <message>
        <source>Firmware version:</source>
        <translation>固件版本:</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>频道</translation>
    </message>
    <message>
        <source>Transmit Frequency (MHz)</source>
        <translation>发射频率（MHz）</translation>
    </message>
    <message>
        <source>Receive Frequency (MHz)</source>
        <translation>接收频率（MHz）</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>默认值</translation>
    </message>
    <message>
        <source>Radio information read.</source>
        <translation>获取电台信息成功</translation>
    </message>
    <message>
        <source>Invalid parameters</source>
        <translation>参数无效</translation>
    </message>
    <message>
        <source>Radio set.</source>
        <translation>设置电台成功</translation>
    </message>
</context>
<context>
    <name>CRTCMSourceDlg</name>
    <message>
        <source>Send GGA periodically</source>
        <translation>定时发送GGA</translation>
    </message>
    <message>
        <source>Fix GPGGA</source>
        <translation>固定GPGGA</translation>
    </message>
    <message>
        <source>Save RTCM</source>
        <translation>保存RTCM</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Correction Source</source>
        <translation>差分数据源设置</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Connecting %1</source>
        <translation>正在连接 %1</translation>
    </message>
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
    <name>CReceiverInfoDlg</name>
    <message>
        <source>Local Log</source>
        <translation>本地记录</translation>
    </message>
    <message>
        <source>Receiver Configuration</source>
        <translation>接收机配置</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Factory Settings</source>
        <translation>出厂设置</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Baud Rate Search</source>
        <translation>波特率搜索</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Stop Logging</source>
        <translation>停止记录</translation>
    </message>
    <message>
        <source>Invalid path: </source>
        <translation>无效路径：</translation>
    </message>
    <message>
        <source>Recording to %1</source>
        <translation>正在记录到 %1</translation>
    </message>
    <message>
        <source>Waiting for the first message; logging for %1</source>
        <translation>等待第一条报文；已记录 %1</translation>
    </message>
    <message>
        <source>File: %1
Size: %2
Logging for %3</source>
        <translation>文件：%1
大小：%2
已记录 %3</translation>
    </message>
</context>
<context>
    <name>CReceiverWorkmode</name>
    <message>
        <source>Receiver Work Mode</source>
        <translation>接收机工作模式</translation>
    </message>
    <message>
        <source>Applied.</source>
        <translation>已应用。</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>已停止。</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Stopped by the operator.</source>
        <translation>已被操作员停止。</translation>
    </message>
    <message>
        <source>No work-mode folder %1: the list is empty.</source>
        <translation>没有工作模式文件夹 %1：列表为空。</translation>
    </message>
    <message>
        <source>Applying %1</source>
        <translation>正在应用 %1</translation>
    </message>
    <message>
        <source>Delete %1?</source>
        <translation>删除 %1？</translation>
    </message>
</context>
<context>
    <name>CRinexSettingDlg</name>
    <message>
        <source>Pseudorange smoothing epochs</source>
        <translation>伪距平滑历元</translation>
    </message>
    <message>
        <source>RINEX Conversion Settings</source>
        <translation>Rinex转换设置</translation>
    </message>
    <message>
        <source>4 characters of the file name</source>
        <translation>文件名的4个字符</translation>
    </message>
    <message>
        <source>Whole file name</source>
        <translation>文件全面</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1秒</translation>
    </message>
    <message>
        <source>5 seconds</source>
        <translation>5秒</translation>
    </message>
    <message>
        <source>10 seconds</source>
        <translation>10秒</translation>
    </message>
    <message>
        <source>15 seconds</source>
        <translation>15秒</translation>
    </message>
    <message>
        <source>30 seconds</source>
        <translation>30秒</translation>
    </message>
    <message>
        <source>60 seconds</source>
        <translation>60秒</translation>
    </message>
    <message>
        <source>Marker name</source>
        <translation>点名</translation>
    </message>
    <message>
        <source>Sample rate</source>
        <translation>采样率</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>GPS week</source>
        <translation>GPS周</translation>
    </message>
    <message>
        <source>Output Observables</source>
        <translation>输出观测量</translation>
    </message>
    <message>
        <source>Pseudorange</source>
        <translation>伪距</translation>
    </message>
    <message>
        <source>Carrier phase</source>
        <translation>载波相位</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>信噪比</translation>
    </message>
    <message>
        <source>Doppler</source>
        <translation>多普勒</translation>
    </message>
    <message>
        <source>NAME+DAY(3 char)+SESSION(1 char)</source>
        <translation>点名+年积日(3字符)+时段(1字符)</translation>
    </message>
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
    <name>CRinexToBinexDlg</name>
    <message>
        <source>Rinex to Binex</source>
        <translation>Rinex转Binex</translation>
    </message>
    <message>
        <source>Input File</source>
        <translation>输入文件</translation>
    </message>
    <message>
        <source>Temporary File</source>
        <translation>临时文件</translation>
    </message>
    <message>
        <source>Output File</source>
        <translation>输出文件</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CSelectLogDlg</name>
    <message>
        <source>Binary</source>
        <translation>二进制</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Select Message Types</source>
        <translation>选择报文类型</translation>
    </message>
    <message>
        <source>Available Messages</source>
        <translation>可用报文</translation>
    </message>
    <message>
        <source>Output Messages</source>
        <translation>输出报文</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CSendMsgDlg</name>
    <message>
        <source>Command Terminal</source>
        <translation>命令终端</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>发送文件</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Send periodically</source>
        <translation>定时发送</translation>
    </message>
</context>
<context>
    <name>CSerialPort</name>
    <message>
        <source>Warning: %1 failed with this error:
%2
Port: %3
</source>
        <translation>警告:  %1 发生以下错误: 
%2
端口: %3
</translation>
    </message>
</context>
<context>
    <name>CStationInfoDlg</name>
    <message>
        <source>Edit File</source>
        <translation>修改文件</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>静态</translation>
    </message>
    <message>
        <source>Kinematic</source>
        <translation>动态</translation>
    </message>
    <message>
        <source>Receiver No.</source>
        <translation>接收机号</translation>
    </message>
    <message>
        <source>Start time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Marker name (8 characters)</source>
        <translation>点名 (8字符)</translation>
    </message>
    <message>
        <source>Session (1 character)</source>
        <translation>分段 (1字符)</translation>
    </message>
    <message>
        <source>Antenna height (m)</source>
        <translation>天线高 (m)</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>文件类型</translation>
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
    <name>CTermView</name>
    <message>
        <source>Terminal</source>
        <translation>终端</translation>
    </message>
    <message>
        <source>Failed to create file</source>
        <translation>创建文件失败</translation>
    </message>
    <message>
        <source>Log Files (*.log)</source>
        <translation>日志文件 (*.log)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>所有文件 (*.*)</translation>
    </message>
    <message>
        <source>Overwrite exist file?</source>
        <translation>覆盖已有文件吗？</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Empty terminal window</source>
        <translation>清空终端窗口</translation>
    </message>
    <message>
        <source>&amp;AscII / HEX2</source>
        <translation>&amp;ASCII / 十六进制</translation>
    </message>
    <message>
        <source>ASCII or HEX display</source>
        <translation>ASCII 或十六进制显示</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Change font of terminal window</source>
        <translation>更改终端窗口字体</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save terminal window content into local file</source>
        <translation>将终端窗口内容保存到本地文件</translation>
    </message>
</context>
<context>
    <name>CTrackView</name>
    <message>
        <source>Tracking</source>
        <translation>跟踪</translation>
    </message>
    <message>
        <source>SV</source>
        <translation>卫星</translation>
    </message>
    <message>
        <source>Azimuth</source>
        <translation>方位角</translation>
    </message>
    <message>
        <source>Elevation</source>
        <translation>高度角</translation>
    </message>
    <message>
        <source>L1/B1</source>
        <translation>L1/B1</translation>
    </message>
    <message>
        <source>L1/B1 Loss</source>
        <translation>L1/B1 失锁</translation>
    </message>
    <message>
        <source>L2/B2</source>
        <translation>L2/B2</translation>
    </message>
    <message>
        <source>L2/B2 Loss</source>
        <translation>L2/B2 失锁</translation>
    </message>
    <message>
        <source>L5/B3</source>
        <translation>L5/B3</translation>
    </message>
    <message>
        <source>L5/B3 Loss</source>
        <translation>L5/B3 失锁</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>备注</translation>
    </message>
</context>
<context>
    <name>CWorkmodeBaseDlg</name>
    <message>
        <source>Set Base Station</source>
        <translation>设置基站</translation>
    </message>
    <message>
        <source>Correction Type</source>
        <translation>差分数据类型</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>波特率</translation>
    </message>
</context>
<context>
    <name>CWorkmodeBaudrateDlg</name>
    <message>
        <source>Set Baud Rate</source>
        <translation>设置波特率</translation>
    </message>
</context>
<context>
    <name>CWorkmodeEditor</name>
    <message>
        <source>Work Mode Editor</source>
        <translation>工作模式编辑器</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a file name.</source>
        <translation>“%1”不能作为文件名。</translation>
    </message>
</context>
<context>
    <name>CWorkmodePortDlg</name>
    <message>
        <source>Select Serial Port</source>
        <translation>选择串口</translation>
    </message>
</context>
<context>
    <name>CWorkmodeRoverDlg</name>
    <message>
        <source>Set Rover</source>
        <translation>设置移动站</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其它</translation>
    </message>
    <message>
        <source>Corrections Input</source>
        <translation>差分数据输入</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Baud rate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>Position Output</source>
        <translation>定位结果输出</translation>
    </message>
</context>
<context>
    <name>CWorkmodeSelectLogDlg</name>
    <message>
        <source>Select Output Messages</source>
        <translation>选择输出报文</translation>
    </message>
    <message>
        <source>Corrections: CMR</source>
        <translation>差分数据: CMR</translation>
    </message>
    <message>
        <source>Positions: NMEA</source>
        <translation>定位结果: NMEA</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其它</translation>
    </message>
</context>
<context>
    <name>CZhdFile</name>
    <message>
        <source>Canceled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Can&apos;t be downloaded</source>
        <translation>无法下载</translation>
    </message>
    <message>
        <source>Downloaded %1 bytes</source>
        <translation>已下载 %1 字节</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>等待中...</translation>
    </message>
    <message>
        <source>Start download</source>
        <translation>开始下载</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>正在下载...</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Abnormal terminated</source>
        <translation>异常终止</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>CorrectionRateWatch</name>
    <message>
        <source>Diff %1 B/S</source>
        <translation>差分 %1 B/S</translation>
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
    <name>CurvePainter</name>
    <message>
        <source>Signal Noise Ratio Curve</source>
        <translation>信噪比曲线</translation>
    </message>
    <message>
        <source>Elevation Curve</source>
        <translation>高度角曲线</translation>
    </message>
    <message>
        <source>Velocity Curve</source>
        <translation>速度曲线</translation>
    </message>
    <message>
        <source>Attitude Curve</source>
        <translation>姿态曲线</translation>
    </message>
    <message>
        <source>Position Curve</source>
        <translation>位置曲线</translation>
    </message>
</context>
<context>
    <name>CurveStore</name>
    <message>
        <source>Import finished.</source>
        <translation>导入完成。</translation>
    </message>
    <message>
        <source>An import is already running.</source>
        <translation>已有导入正在进行。</translation>
    </message>
    <message>
        <source>No file chosen.</source>
        <translation>未选择文件。</translation>
    </message>
    <message>
        <source>Cannot read the file.</source>
        <translation>无法读取文件。</translation>
    </message>
    <message>
        <source>The file holds no navigation or satellite messages.</source>
        <translation>文件中没有导航或卫星报文。</translation>
    </message>
</context>
<context>
    <name>FileDownloader</name>
    <message>
        <source>File [%1] has no marker name and antenna height</source>
        <translation>文件[%1]中没有点名和天线高信息</translation>
    </message>
    <message>
        <source>File %1 has no name that fits in the work folder.</source>
        <translation>文件 %1 没有适合工作文件夹的名称。</translation>
    </message>
    <message>
        <source>File [%1] exists. Overwrite it?</source>
        <translation>文件[%1]已存在，是否覆盖？</translation>
    </message>
    <message>
        <source>Delete %1.cnb</source>
        <translation>删除 %1.cnb</translation>
    </message>
    <message>
        <source>Erasing the memory loses all data. Continue?</source>
        <translation>清空内存将丢失所有数据，继续？</translation>
    </message>
    <message>
        <source>Erasing memory blocks...</source>
        <translation>正在清除存储块...</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Erased memory block %1</source>
        <translation>擦除了第%1块存储区</translation>
    </message>
    <message>
        <source>The receiver reported block %1 while erasing from block %2; erasing stopped.</source>
        <translation>接收机在从第%2块开始擦除时报告了第%1块；擦除已停止。</translation>
    </message>
    <message>
        <source>Getting the file list</source>
        <translation>获取文件列表</translation>
    </message>
    <message>
        <source>Cannot open file [%1]</source>
        <translation>无法打开文件[%1]</translation>
    </message>
    <message>
        <source>Downloading file [%1]</source>
        <translation>下载文件[%1]</translation>
    </message>
    <message>
        <source>No link to the receiver: the download of file %1 did not start.</source>
        <translation>没有连接到接收机：文件 %1 的下载未开始。</translation>
    </message>
    <message>
        <source>Downloading file: %1</source>
        <translation>开始下载文件: %1</translation>
    </message>
    <message>
        <source>Link lost: reconnecting...</source>
        <translation>连接中断：正在重新连接...</translation>
    </message>
    <message>
        <source>%1 exists: the download stays as %2.</source>
        <translation>%1 已存在：下载内容保存为 %2。</translation>
    </message>
    <message>
        <source>Cannot rename %1 to %2.</source>
        <translation>无法将 %1 重命名为 %2。</translation>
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
    <name>ReceiverMemoryHookup</name>
    <message>
        <source>Select the files to convert in the Rinex Convert list.</source>
        <translation>请在Rinex转换列表中选择要转换的文件。</translation>
    </message>
</context>
<context>
    <name>ReceiverSettingsRows</name>
    <message>
        <source>Model of the receiver</source>
        <translation>接收机型号</translation>
    </message>
    <message>
        <source>Receiver No.</source>
        <translation>接收机号</translation>
    </message>
    <message>
        <source>Date of manufacture</source>
        <translation>生产日期</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>Sample Interval(second)</source>
        <translation>采样间隔(秒)</translation>
    </message>
    <message>
        <source>GPS Mask Angle(degree)</source>
        <translation>GPS截止高度角(度)</translation>
    </message>
    <message>
        <source>BDS Mask Angle(degree)</source>
        <translation>BDS截止高度角(度)</translation>
    </message>
    <message>
        <source>GLONASS Mask Angle(degree)</source>
        <translation>GLONASS截止高度角(度)</translation>
    </message>
    <message>
        <source>GALILEO Mask Angle(degree)</source>
        <translation>GALILEO截止高度角(度)</translation>
    </message>
    <message>
        <source>Data Log</source>
        <translation>数据记录</translation>
    </message>
    <message>
        <source>Data Log Session</source>
        <translation>数据记录时段</translation>
    </message>
    <message>
        <source>Port Configuration</source>
        <translation>端口配置</translation>
    </message>
    <message>
        <source>Work Mode</source>
        <translation>工作模式</translation>
    </message>
    <message>
        <source>Correction Port</source>
        <translation>差分端口</translation>
    </message>
    <message>
        <source>Format of Correction</source>
        <translation>差分格式</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1小时</translation>
    </message>
    <message>
        <source>2 hours</source>
        <translation>2小时</translation>
    </message>
    <message>
        <source>3 hours</source>
        <translation>3小时</translation>
    </message>
    <message>
        <source>4 hours</source>
        <translation>4小时</translation>
    </message>
    <message>
        <source>6 hours</source>
        <translation>6小时</translation>
    </message>
    <message>
        <source>12 hours</source>
        <translation>12小时</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1天</translation>
    </message>
    <message>
        <source>Normal mode</source>
        <translation>正常模式</translation>
    </message>
    <message>
        <source>Raw data output</source>
        <translation>原始数据输出</translation>
    </message>
    <message>
        <source>NMEA0183 output</source>
        <translation>NMEA0183输出</translation>
    </message>
    <message>
        <source>No auto start</source>
        <translation>不启动</translation>
    </message>
    <message>
        <source>Auto start as base</source>
        <translation>自启动基站</translation>
    </message>
    <message>
        <source>Auto start as rover</source>
        <translation>自启动移动站</translation>
    </message>
    <message>
        <source>Port 1</source>
        <translation>端口1</translation>
    </message>
    <message>
        <source>Port 2</source>
        <translation>端口2</translation>
    </message>
    <message>
        <source>Port 3</source>
        <translation>端口3</translation>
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
    <name>StateGrids</name>
    <message>
        <source>Machine time</source>
        <translation>本机时间</translation>
    </message>
    <message>
        <source>Machine date and time</source>
        <translation>本机日期和时间</translation>
    </message>
    <message>
        <source>GNSS time (UTC)</source>
        <translation>GNSS时间 (UTC)</translation>
    </message>
    <message>
        <source>GPS week</source>
        <translation>GPS周</translation>
    </message>
    <message>
        <source>GPS second</source>
        <translation>GPS周秒</translation>
    </message>
    <message>
        <source>Satellite tracked</source>
        <translation>跟踪卫星数</translation>
    </message>
    <message>
        <source>Satellite used</source>
        <translation>使用卫星数</translation>
    </message>
    <message>
        <source>Solution</source>
        <translation>解状态</translation>
    </message>
    <message>
        <source>Solution status</source>
        <translation>解状态</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>定位</translation>
    </message>
    <message>
        <source>Position type</source>
        <translation>定位类型</translation>
    </message>
    <message>
        <source>Differential age</source>
        <translation>差分龄期</translation>
    </message>
    <message>
        <source>Differential age in seconds</source>
        <translation>差分龄期(秒)</translation>
    </message>
    <message>
        <source>Solution age</source>
        <translation>解龄期</translation>
    </message>
    <message>
        <source>Solution age in seconds</source>
        <translation>解龄期(秒)</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>纬度</translation>
    </message>
    <message>
        <source>Latitude in WGS84</source>
        <translation>WGS84纬度</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>经度</translation>
    </message>
    <message>
        <source>Longitude in WGS84</source>
        <translation>WGS84经度</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>高程</translation>
    </message>
    <message>
        <source>Altitude in WGS84</source>
        <translation>WGS84高程</translation>
    </message>
    <message>
        <source>Latitude sigma</source>
        <translation>纬度中误差</translation>
    </message>
    <message>
        <source>Longitude sigma</source>
        <translation>经度中误差</translation>
    </message>
    <message>
        <source>Altitude sigma</source>
        <translation>高程中误差</translation>
    </message>
    <message>
        <source>Horizontal speed</source>
        <translation>水平速度</translation>
    </message>
    <message>
        <source>Vertical speed</source>
        <translation>垂直速度</translation>
    </message>
    <message>
        <source>Point heading</source>
        <translation>单站航向</translation>
    </message>
    <message>
        <source>Single station heading</source>
        <translation>单站航向</translation>
    </message>
    <message>
        <source>GPS time</source>
        <translation>GPS时间</translation>
    </message>
    <message>
        <source>GPS leap second</source>
        <translation>GPS闰秒</translation>
    </message>
    <message>
        <source>BDS time</source>
        <translation>BDS时间</translation>
    </message>
    <message>
        <source>BDS leap second</source>
        <translation>BDS闰秒</translation>
    </message>
    <message>
        <source>GLO time</source>
        <translation>GLO时间</translation>
    </message>
    <message>
        <source>GLO leap second</source>
        <translation>GLO闰秒</translation>
    </message>
    <message>
        <source>local time</source>
        <translation>本地时间</translation>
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
        <source>The user name cannot contain &apos;:&apos;.</source>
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
</context>
<context>
    <name>TerminalSender</name>
    <message>
        <source>Sent %1, length: %2</source>
        <translation>发送 %1, 长度: %2</translation>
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
    <name>TrackingTable</name>
    <message>
        <source>secondary</source>
        <translation>从</translation>
    </message>
    <message>
        <source>main</source>
        <translation>主</translation>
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
</TS>
