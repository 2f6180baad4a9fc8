/*
 * Shares one constant settings object, built on the first call.
 */
#include "platform/text/FormatSettings.h"

namespace platform::text {

const FormatSettings& BrazilianFormatSettings()
{
    static const FormatSettings settings;
    return settings;
}

}
