/*
 * Gives callers one non-returning call that raises the silent abort.
 */
#include "platform/db/Errors.h"

namespace platform::db {

void Abort()
{
    throw EAbort();
}

}
