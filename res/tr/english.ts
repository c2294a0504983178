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
    <name>WidgetRouteSetting</name>
    <message>
        <source>重置</source>
        <translation>RST</translation>
    </message>
    <message>
        <source>  提示</source>
        <translation>  Tips</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>输出配置清空或恢复默认</source>
        <translation>Output claer or restore to default</translation>
    </message>
</context>
<context>
    <name>DialogMode</name>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>DialogBridge</name>
    <message>
        <source>使用桥接功能将清除已有 &quot;联调设置&quot;</source>
        <translation>Use the Bridge function will clear the existing &quot;Link&quot;</translation>
    </message>
    <message>
        <source>CH1与CH2桥接</source>
        <translation>CH1 Bridges with CH2</translation>
    </message>
    <message>
        <source>CH3与CH4桥接</source>
        <translation>CH3 Bridges with CH4</translation>
    </message>
    <message>
        <source>CH5与CH6桥接</source>
        <translation>CH5 Bridges with CH6</translation>
    </message>
    <message>
        <source>CH7与CH8桥接</source>
        <translation>CH7 Bridges with CH8</translation>
    </message>
</context>
</TS>
