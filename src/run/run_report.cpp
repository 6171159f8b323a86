/*
 * Sets a run's span, putting the address back at its origin, and reads every progress field back;
 * each atomic is loaded separately.
 */
#include "run/run_report.h"

namespace kestrel {

void RunReport::setSpan(Address origin, Address end, bool findData) {
    origin_.store(origin);
    end_.store(end);
    findData_.store(findData);
    pc_.store(origin);
}

RunProgress RunReport::progress() const {
    return {pc_.load(std::memory_order_relaxed), origin_.load(), end_.load(), pass_.load(std::memory_order_relaxed),
            findData_.load()};
}

}  // namespace kestrel
