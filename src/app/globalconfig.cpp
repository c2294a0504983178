/*
 * A function-local static pointer gives all callers the same object.
 */
#include "app/globalconfig.h"

GlobalConfig* GlobalConfig::instance()
{
    static GlobalConfig* const config = new GlobalConfig;
    return config;
}
