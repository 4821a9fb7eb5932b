// The tests of every backend on Qt's offscreen platform.
#include "QtDriver.h"

BackendDriver& Driver()
{
    static QtDriver driver;
    return driver;
}
