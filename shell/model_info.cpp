/*
 * Builds the model information text from fixed values: a quoted model name, then seven address
 * lines and five tuner preset lines, with blank lines between the groups and every line ended by
 * CR LF.
 */
#include "shell/model_info.h"

#include <cstdio>

std::string ModelInfoText() {
    // Nothing on the bus reports these: an empty model name, no addresses, no presets.
    const char* model = "";
    const int address = 0xff;
    const int presets = 0;
    std::string text;
    // Formats one value into a 128-byte buffer and appends it as a line; snprintf cuts any longer
    // output to fit the buffer.
    auto line = [&](const char* format, auto value) {
        char buf[128];
        std::snprintf(buf, sizeof buf, format, value);
        text += buf;
        text += "\r\n";
    };
    line("Model Nmae = \"%s\"", model);
    text += "\r\n";
    // Every address line is given the same value, printed as at least two hex digits.
    for (const char* format : {"I2C_ADDR_CD1  = 0x%02x", "I2C_ADDR_MD1  = 0x%02x", "I2C_ADDR_AMP  = 0x%02x",
                               "I2C_ADDR_TUNER  = 0x%02x", "I2C_ADDR_TIMER  = 0x%02x", "I2C_ADDR_TC1  = 0x%02x",
                               "I2C_ADDR_PCCD = 0x%02x"})
        line(format, address);
    text += "\r\n";
    text += "Tuner Infomation\r\n";
    for (const char* format : {"FM_Preset_MAX = %d", "AM_Preset_MAX = %d", "LW_Preset_MAX = %d",
                               "MW_Preset_MAX = %d", "SW_Preset_MAX = %d"})
        line(format, presets);
    return text;
}
