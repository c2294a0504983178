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
    <message>
        <source>  关</source>
        <translation>  OFF</translation>
    </message>
    <message>
        <source>开  </source>
        <translation>ON  </translation>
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
<context>
    <name>DialogKGB</name>
    <message>
        <source>   K歌宝</source>
        <translation>   K Song Box</translation>
    </message>
    <message>
        <source>回声:</source>
        <translation>Echo:</translation>
    </message>
    <message>
        <source>混响:</source>
        <translation>Reverb:</translation>
    </message>
    <message>
        <source>直达声:</source>
        <translation>Direct:</translation>
    </message>
    <message>
        <source>固件版本号:</source>
        <translation>FirmVersion:</translation>
    </message>
    <message>
        <source>回声音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>回声延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>重复比率</source>
        <translation>Attenuation</translation>
    </message>
    <message>
        <source>混响音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>干度比例</source>
        <translation>DryScale</translation>
    </message>
    <message>
        <source>湿度比例</source>
        <translation>WetScale</translation>
    </message>
    <message>
        <source>混响时间</source>
        <translation>ReverbTime</translation>
    </message>
    <message>
        <source>混响明亮度</source>
        <translation>HFDamping</translation>
    </message>
    <message>
        <source>低音混响度</source>
        <translation>BassGain</translation>
    </message>
    <message>
        <source>直达声音量</source>
        <translation>Volume</translation>
    </message>
</context>
<context>
    <name>DialogNoise</name>
    <message>
        <source> 噪声门阈值</source>
        <translation> Noise gate threshold</translation>
    </message>
    <message>
        <source>静噪功能：</source>
        <translation>Noise Gate:</translation>
    </message>
    <message>
        <source>  关</source>
        <translation>  OFF</translation>
    </message>
    <message>
        <source>开  </source>
        <translation>ON  </translation>
    </message>
    <message>
        <source>门阈值：</source>
        <translation>Threshold:</translation>
    </message>
    <message>
        <source>自动设置</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>请将主机音量调到最小</source>
        <translation>Keep the volume to minimum</translation>
    </message>
</context>
<context>
    <name>WidgetSoundSource</name>
    <message>
        <source>低音</source>
        <translation>Bass</translation>
    </message>
    <message>
        <source>中音</source>
        <translation>Mid-Range</translation>
    </message>
    <message>
        <source>高音</source>
        <translation>Treble</translation>
    </message>
</context>
</TS>
