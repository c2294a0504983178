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
            <translation>Not connected</translation>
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
        <message>
            <source>升级失败：未找到设备!</source>
            <translation>Upgrade failed: no device found!</translation>
        </message>
        <message>
            <source>升级失败：设备拒绝了固件!</source>
            <translation>Upgrade failed: the device refused the firmware!</translation>
        </message>
        <message>
            <source>升级失败：设备未进入升级模式!</source>
            <translation>Upgrade failed: the device did not enter its upgrade mode!</translation>
        </message>
        <message>
            <source>升级进行中，请勿关闭!</source>
            <translation>Upgrading, please do not close!</translation>
        </message>
    </context>
    <context>
        <name>WidgetCar</name>
        <message>
            <source>延时单位：</source>
            <translation>Delay unit:</translation>
        </message>
        <message>
            <source>毫秒</source>
            <translation>MS</translation>
        </message>
        <message>
            <source>厘米</source>
            <translation>CM</translation>
        </message>
        <message>
            <source>英寸</source>
            <translation>IN</translation>
        </message>
    </context>
    <context>
        <name>WidgetChannel</name>
        <message>
            <source> 空</source>
            <translation> Empty</translation>
        </message>
        <message>
            <source> 前左</source>
            <translation> FL</translation>
        </message>
        <message>
            <source> 前右</source>
            <translation> FR</translation>
        </message>
        <message>
            <source> 后左</source>
            <translation> RL</translation>
        </message>
        <message>
            <source> 后右</source>
            <translation> RR</translation>
        </message>
        <message>
            <source> 前左+前右</source>
            <translation> FL+FR</translation>
        </message>
        <message>
            <source> 前左+后左</source>
            <translation> FL+RL</translation>
        </message>
        <message>
            <source> 前右+后右</source>
            <translation> FR+RR</translation>
        </message>
        <message>
            <source> 关</source>
            <translation> OFF</translation>
        </message>
        <message>
            <source> 以CH1为基准</source>
            <translation> Base on CH1</translation>
        </message>
        <message>
            <source> 以CH2为基准</source>
            <translation> Base on CH2</translation>
        </message>
        <message>
            <source> 以CH3为基准</source>
            <translation> Base on CH3</translation>
        </message>
        <message>
            <source> 以CH4为基准</source>
            <translation> Base on CH4</translation>
        </message>
        <message>
            <source> 以CH5为基准</source>
            <translation> Base on CH5</translation>
        </message>
        <message>
            <source> 以CH6为基准</source>
            <translation> Base on CH6</translation>
        </message>
        <message>
            <source>前声场联调：</source>
            <translation>Front Link:</translation>
        </message>
        <message>
            <source>后声场联调：</source>
            <translation>Rear Link:</translation>
        </message>
        <message>
            <source>中低音联调：</source>
            <translation>Bass Link:</translation>
        </message>
    </context>
    <context>
        <name>WidgetChannelItem_2</name>
        <message>
            <source> 高频</source>
            <translation> HF</translation>
        </message>
        <message>
            <source> 中频</source>
            <translation> MF</translation>
        </message>
        <message>
            <source> 低频</source>
            <translation> LF</translation>
        </message>
        <message>
            <source> 中高频</source>
            <translation> MHF</translation>
        </message>
        <message>
            <source> 中低频</source>
            <translation> MLF</translation>
        </message>
        <message>
            <source> 全频</source>
            <translation> FF</translation>
        </message>
        <message>
            <source>延时</source>
            <translation>Delay</translation>
        </message>
    </context>
    <context>
        <name>WidgetChannel_2</name>
        <message>
            <source> 高频</source>
            <translation> HF</translation>
        </message>
        <message>
            <source> 中频</source>
            <translation> MF</translation>
        </message>
        <message>
            <source> 低频</source>
            <translation> LF</translation>
        </message>
        <message>
            <source> 中高频</source>
            <translation> MHF</translation>
        </message>
        <message>
            <source> 中低频</source>
            <translation> MLF</translation>
        </message>
        <message>
            <source> 全频</source>
            <translation> FF</translation>
        </message>
    </context>
    <context>
        <name>WidgetConnect</name>
        <message>
            <source>整车调联：</source>
            <translation>FL-FR-RL-RR:</translation>
        </message>
        <message>
            <source> 关</source>
            <translation> OFF</translation>
        </message>
        <message>
            <source> 以前左为基准</source>
            <translation> FL Benchmark</translation>
        </message>
        <message>
            <source> 以前右为基准</source>
            <translation> FR Benchmark</translation>
        </message>
        <message>
            <source> 以后左为基准</source>
            <translation> RL Benchmark</translation>
        </message>
        <message>
            <source> 以后右为基准</source>
            <translation> RR Benchmark</translation>
        </message>
        <message>
            <source>未连接</source>
            <translation>Not connected</translation>
        </message>
        <message>
            <source>  提示</source>
            <translation>  Tips</translation>
        </message>
        <message>
            <source>输出配置清空或恢复默认</source>
            <translation>Output clear or restore to default</translation>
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
    </context>
    <context>
        <name>WidgetBalanceShow</name>
        <message>
            <source>超低音</source>
            <translation>Subwoofer</translation>
        </message>
        <message>
            <source>低音</source>
            <translation>Bass</translation>
        </message>
        <message>
            <source>中低音</source>
            <translation>Mid-Bass</translation>
        </message>
        <message>
            <source>中音</source>
            <translation>Mid-Range</translation>
        </message>
        <message>
            <source>中高音</source>
            <translation>Mid-High</translation>
        </message>
        <message>
            <source>高音</source>
            <translation>Treble</translation>
        </message>
        <message>
            <source>超高音</source>
            <translation>SuTre</translation>
        </message>
    </context>
    <context>
        <name>WidgetCurveConfig</name>
        <message>
            <source>直通</source>
            <translation>Pass</translation>
        </message>
        <message>
            <source>重置</source>
            <translation>RST</translation>
        </message>
        <message>
            <source>标号</source>
            <translation>Num</translation>
        </message>
        <message>
            <source>Q值</source>
            <translation>Q</translation>
        </message>
        <message>
            <source>增益</source>
            <translation>Gain</translation>
        </message>
        <message>
            <source>频率</source>
            <translation>Freq</translation>
        </message>
        <message>
            <source>所有</source>
            <translation>All</translation>
        </message>
        <message>
            <source>当前</source>
            <translation>Current</translation>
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
            <source>重置所有或当前均衡</source>
            <translation>Reset all or current EQ</translation>
        </message>
    </context>
    <context>
        <name>WidgetCurveConfig_2</name>
        <message>
            <source>直通</source>
            <translation>Pass</translation>
        </message>
        <message>
            <source>重置</source>
            <translation>RST</translation>
        </message>
        <message>
            <source>标号</source>
            <translation>Num</translation>
        </message>
        <message>
            <source>Q值</source>
            <translation>Q</translation>
        </message>
        <message>
            <source>增益</source>
            <translation>dB</translation>
        </message>
        <message>
            <source>频率</source>
            <translation>Freq</translation>
        </message>
        <message>
            <source>所有</source>
            <translation>All</translation>
        </message>
        <message>
            <source>当前</source>
            <translation>Current</translation>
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
            <source>重置所有或当前均衡</source>
            <translation>Reset all or current EQ</translation>
        </message>
        <message>
            <source>增益
(dB)</source>
            <translation>Gain\n(dB)</translation>
        </message>
        <message>
            <source>(Hz)
频率</source>
            <translation>(Hz)\nFreq</translation>
        </message>
    </context>
    <context>
        <name>WidgetCurveConfig_3</name>
        <message>
            <source>直通</source>
            <translation>Pass</translation>
        </message>
        <message>
            <source>重置</source>
            <translation>RST</translation>
        </message>
        <message>
            <source>标号</source>
            <translation>Num</translation>
        </message>
        <message>
            <source>Q值</source>
            <translation>Q</translation>
        </message>
        <message>
            <source>增益</source>
            <translation>dB</translation>
        </message>
        <message>
            <source>频率</source>
            <translation>Freq</translation>
        </message>
        <message>
            <source>所有</source>
            <translation>All</translation>
        </message>
        <message>
            <source>当前</source>
            <translation>Current</translation>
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
            <source>重置所有或当前均衡</source>
            <translation>Reset all or current EQ</translation>
        </message>
        <message>
            <source>增益
(dB)</source>
            <translation>Gain\n(dB)</translation>
        </message>
        <message>
            <source>(Hz)
频率</source>
            <translation>(Hz)\nFreq</translation>
        </message>
    </context>
    <context>
        <name>WidgetOnPainting</name>
        <message>
            <source>直通</source>
            <translation>EQ Pass</translation>
        </message>
    </context>
    <context>
        <name>WidgetPass_2</name>
        <message>
            <source>频率:</source>
            <translation>Freq:</translation>
        </message>
        <message>
            <source>高通:</source>
            <translation>HPF:</translation>
        </message>
        <message>
            <source>低通:</source>
            <translation>LPF:</translation>
        </message>
        <message>
            <source>类型:</source>
            <translation>Type:</translation>
        </message>
        <message>
            <source>斜率:</source>
            <translation>Slope:</translation>
        </message>
        <message>
            <source>宁克</source>
            <translation>Link</translation>
        </message>
        <message>
            <source>贝塞尔</source>
            <translation>Bessel</translation>
        </message>
        <message>
            <source>巴特沃斯</source>
            <translation>Butter</translation>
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
            <translation>Output clear or restore to default</translation>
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
            <source>使用桥接功能将清除已有 "联调设置"</source>
            <translation>Use the Bridge function will clear the existing "Link"</translation>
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
        <message>
            <source>噪声检测失败</source>
            <translation>Noise detection failed</translation>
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
        <message>
            <source>输入音源调节</source>
            <translation>Input source tone</translation>
        </message>
        <message>
            <source>自定义模式</source>
            <translation>Custom</translation>
        </message>
        <message>
            <source>爵士模式</source>
            <translation>Jazz</translation>
        </message>
        <message>
            <source>摇滚模式</source>
            <translation>Rock</translation>
        </message>
        <message>
            <source>流行模式</source>
            <translation>Pop</translation>
        </message>
        <message>
            <source>古典模式</source>
            <translation>Classical</translation>
        </message>
        <message>
            <source>DJ模式</source>
            <translation>DJ</translation>
        </message>
        <message>
            <source>亮丽模式</source>
            <translation>Bright</translation>
        </message>
    </context>
    <context>
        <name>Dravin_MainWindow</name>
        <message>
            <source>  提示</source>
            <translation>  Tips</translation>
        </message>
        <message>
            <source>DSP音效已关闭</source>
            <translation>DSP Sound is off</translation>
        </message>
        <message>
            <source>DSP音效已开启</source>
            <translation>DSP Sound is on</translation>
        </message>
        <message>
            <source>固件版本不匹配!</source>
            <translation>Firmware version does not match!</translation>
        </message>
        <message>
            <source>数据传输中...</source>
            <translation>Uploading data...</translation>
        </message>
        <message>
            <source>连接设备失败!</source>
            <translation>Connection device failed!</translation>
        </message>
        <message>
            <source>连接超时!</source>
            <translation>Connect Timeout!</translation>
        </message>
        <message>
            <source>读取设备数据失败!</source>
            <translation>Reading the device&apos;s settings failed!</translation>
        </message>
        <message>
            <source>未读取: %1</source>
            <translation>Not read: %1</translation>
        </message>
        <message>
            <source>系统</source>
            <translation>System</translation>
        </message>
        <message>
            <source>设备拒绝了设置,
已显示设备中的值!</source>
            <translation>The device refused the setting;
its own value is shown!</translation>
        </message>
        <message>
            <source>设备未连接,设置未发送,
已恢复原来的值!</source>
            <translation>Not connected: setting not sent;
the earlier value is back!</translation>
        </message>
        <message>
            <source>设备中的值超出范围,按范围显示:</source>
            <translation>Device values beyond the range, shown within it:</translation>
        </message>
        <message>
            <source>另有 %1 项</source>
            <translation>and %1 more</translation>
        </message>
        <message>
            <source>EQ频段%1: %2 Hz, %3 dB, Q %4</source>
            <translation>EQ band %1: %2 Hz, %3 dB, Q %4</translation>
        </message>
        <message>
            <source>路由电平: %1</source>
            <translation>Routing level: %1</translation>
        </message>
        <message>
            <source>增益: %1 dB</source>
            <translation>Gain: %1 dB</translation>
        </message>
        <message>
            <source>延时: %1 ms</source>
            <translation>Delay: %1 ms</translation>
        </message>
        <message>
            <source>分频: %1 Hz / %2 Hz</source>
            <translation>Crossover: %1 Hz / %2 Hz</translation>
        </message>
        <message>
            <source>总音量: %1 dB</source>
            <translation>Master volume: %1 dB</translation>
        </message>
        <message>
            <source>预设文件保存失败!</source>
            <translation>Preset file not saved!</translation>
        </message>
        <message>
            <source>预设文件加载失败!</source>
            <translation>Preset file not loaded!</translation>
        </message>
        <message>
            <source>无法打开文件</source>
            <translation>The file cannot be opened</translation>
        </message>
        <message>
            <source>文件写入失败</source>
            <translation>The file could not be written</translation>
        </message>
        <message>
            <source>文件大小或格式不对</source>
            <translation>Wrong file size or format</translation>
        </message>
        <message>
            <source>设备中止了数据传输</source>
            <translation>The device stopped the transfer</translation>
        </message>
        <message>
            <source>设备未连接</source>
            <translation>No device connected</translation>
        </message>
        <message>
            <source>设备未及时应答</source>
            <translation>The processor did not answer in time</translation>
        </message>
    </context>
    <context>
        <name>WidgetTitle_2</name>
        <message>
            <source>保存</source>
            <translation>Save</translation>
        </message>
        <message>
            <source>调用</source>
            <translation>Call</translation>
        </message>
        <message>
            <source> 选项</source>
            <translation> Opt</translation>
        </message>
        <message>
            <source>路由设置</source>
            <translation>Route</translation>
        </message>
        <message>
            <source>桥接</source>
            <translation>Bridge</translation>
        </message>
        <message>
            <source>  语言</source>
            <translation>  Language</translation>
        </message>
        <message>
            <source>  恢复出厂设置</source>
            <translation>  Factory Reset</translation>
        </message>
        <message>
            <source>  噪声门阈值</source>
            <translation>  Noise gate threshold</translation>
        </message>
        <message>
            <source>  查看固件版本号</source>
            <translation>  Firmware Version</translation>
        </message>
        <message>
            <source>  查看软件版本号</source>
            <translation>  Software Version</translation>
        </message>
        <message>
            <source>  固件升级</source>
            <translation>  Firmware Upgrade</translation>
        </message>
        <message>
            <source>  K歌宝</source>
            <translation>  K Song Box</translation>
        </message>
        <message>
            <source> 调用</source>
            <translation> Load</translation>
        </message>
        <message>
            <source> 保存</source>
            <translation> Save</translation>
        </message>
        <message>
            <source> 导入</source>
            <translation> Import</translation>
        </message>
        <message>
            <source> 导出</source>
            <translation> Export</translation>
        </message>
        <message>
            <source>  调用</source>
            <translation>  Load</translation>
        </message>
        <message>
            <source>  保存</source>
            <translation>  Save</translation>
        </message>
        <message>
            <source>  导入</source>
            <translation>  Import</translation>
        </message>
        <message>
            <source>  导出</source>
            <translation>  Export</translation>
        </message>
        <message>
            <source> 蓝牙</source>
            <translation> Bluetooth</translation>
        </message>
        <message>
            <source> U盘</source>
            <translation> Usb disk</translation>
        </message>
        <message>
            <source> 高电平</source>
            <translation> High Level</translation>
        </message>
        <message>
            <source> 低电平</source>
            <translation> Low Level</translation>
        </message>
        <message>
            <source> 光纤</source>
            <translation> Opt</translation>
        </message>
        <message>
            <source> USB声卡</source>
            <translation> USB</translation>
        </message>
        <message>
            <source>  提示</source>
            <translation>  Tips</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>警告!</source>
            <translation>Warning!</translation>
        </message>
        <message>
            <source>该操作会恢复到出厂时的状态</source>
            <translation>The operation will restore factory settings</translation>
        </message>
        <message>
            <source>获取</source>
            <translation>Get</translation>
        </message>
        <message>
            <source>设置</source>
            <translation>Set</translation>
        </message>
        <message>
            <source>请在播放高/低电平时设置</source>
            <translation>Please set when playing high/low level</translation>
        </message>
        <message>
            <source>  高电平信号增益</source>
            <translation>  High level signal gain</translation>
        </message>
        <message>
            <source>  蓝牙信号增益</source>
            <translation>  Bluetooth signal gain</translation>
        </message>
        <message>
            <source>  USB声卡增益</source>
            <translation>  USB Audio Gain</translation>
        </message>
        <message>
            <source>  桥接</source>
            <translation>  Bridge</translation>
        </message>
        <message>
            <source>选择</source>
            <translation>Select</translation>
        </message>
        <message>
            <source>导入</source>
            <translation>Import</translation>
        </message>
        <message>
            <source>导出</source>
            <translation>Export</translation>
        </message>
        <message>
            <source>保存为内置音效：</source>
            <translation>Save as built-in sound effects:</translation>
        </message>
        <message>
            <source>保存为电脑文件：</source>
            <translation>Save as a computer file:</translation>
        </message>
        <message>
            <source>调用内置音效：</source>
            <translation>Load built-in sound:</translation>
        </message>
        <message>
            <source>调用电脑文件：</source>
            <translation>Load the computer file:</translation>
        </message>
        <message>
            <source>USB%1 无权限</source>
            <translation>USB%1 denied</translation>
        </message>
    </context>
    <context>
        <name>ProcessorWatch</name>
        <message>
            <source>没有打开该设备的权限!
请安装本程序的软件包,
或按 README 安装 udev 规则。</source>
            <translation>No permission to open the device!
Install the program&apos;s package, or
the udev rule as the README says.</translation>
        </message>
    </context>
    <context>
        <name>WidgetMainValume_2</name>
        <message>
            <source>总音量</source>
            <translation>Main</translation>
        </message>
        <message>
            <source>输出联调&gt;&gt;</source>
            <translation>Link&gt;&gt;</translation>
        </message>
    </context>
</TS>
