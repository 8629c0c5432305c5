#include "app/ExportFrame.h"

#include <new>
#include <system_error>

namespace app {

int ErrorOfCurrentException() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (const std::system_error& error) {
        return error.code().category() == std::system_category() ? error.code().value() : ERROR_INTERNAL_ERROR;
    } catch (...) {
        return ERROR_INTERNAL_ERROR;
    }
}

}  // namespace app
