<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>PushButtonConnect</name>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Connecting</translation>
    </message>
</context>
<context>
    <name>PushButtonSwitchText</name>
    <message>
        <source>正相</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>参数
均衡</source>
        <translation>PEQ</translation>
    </message>
    <message>
        <source>图示
均衡</source>
        <translation>GEQ</translation>
    </message>
    <message>
        <source>全频模式</source>
        <translation>Full Range</translation>
    </message>
    <message>
        <source>三分频模式</source>
        <translation>Crossover</translation>
    </message>
    <message>
        <source>参数延时</source>
        <translation>Delay Param</translation>
    </message>
    <message>
        <source>图示延时</source>
        <translation>Delay Pic</translation>
    </message>
    <message>
        <source>切换模式</source>
        <translation>Switch Mode</translation>
    </message>
    <message>
        <source>混音模式</source>
        <translation>Mixing Mode</translation>
    </message>
</context>
<context>
    <name>DialogUpgrade</name>
    <message>
        <source>  固件升级</source>
        <translation>  Firmware Upgrade</translation>
    </message>
    <message>
        <source>文件选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>升级</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>升级成功!</source>
        <translation>Update successfully!</translation>
    </message>
    <message>
        <source>固件文件无效!</source>
        <translation>Invalid firmware file!</translation>
    </message>
    <message>
        <source>固件文件大于8MB!</source>
        <translation>The firmware file is larger than 8 MB!</translation>
    </message>
    <message>
        <source>无法读取固件文件!</source>
        <translation>Cannot read the firmware file!</translation>
    </message>
    <message>
        <source>升级失败：无法打开设备!</source>
        <translation>Upgrade failed: cannot open the device!</translation>
    </message>
    <message>
        <source>升级失败：设备已断开!</source>
        <translation>Upgrade failed: the device was disconnected!</translation>
    </message>
    <message>
        <source>升级失败：设备无应答!</source>
        <translation>Upgrade failed: the device does not answer!</translation>
    </message>
    <message>
        <source>升级失败：设备拒收数据!</source>
        <translation>Upgrade failed: the device refused data!</translation>
    </message>
</context>
</TS>
