// File appenders that write UTF-16LE with CR LF line ends and no byte-order mark, which log4cplus' own do not.
#pragma once

#include <log4cplus/helpers/property.h>

namespace QuorvelFramework::Inner {

// Makes a configuration that names any of the library's file appenders get its UTF-16 twin instead.
void UseUtf16FileAppenders(log4cplus::helpers::Properties& properties);

}  // namespace QuorvelFramework::Inner
