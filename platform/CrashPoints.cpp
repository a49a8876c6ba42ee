#include "platform/CrashPoints.h"

namespace platform::crashpoints {
namespace {

Hook &hook()
{
    static Hook installed;
    return installed;
}

}  // namespace

void setHook(Hook h)
{
    hook() = std::move(h);
}

void reached(const char *point, const QString &path)
{
    if (hook())
        hook()(point, path);
}

}  // namespace platform::crashpoints
