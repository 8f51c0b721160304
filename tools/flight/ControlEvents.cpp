/*
 * Names the controller's events and writes them as CSV, one row per event. The names hold no
 * commas, so no field needs quoting.
 */
#include "tools/flight/ControlEvents.h"

#include "tools/output/TextFormat.h"

#include "DADuvovo.h"

std::string ControlEventName(DISPID id) {
    switch (id) {
    case DISPID_OnStateChanged:
        return "OnStateChanged";
    case DISPID_OnSettingsChanged:
        return "OnSettingsChanged";
    default:
        return "event " + std::to_string(id);
    }
}

void WriteEventsCsv(std::ostream& out, const std::vector<ControlEvent>& events) {
    out << "time_s,dispid,name,arguments\n";
    for (const ControlEvent& e : events) {
        out << Fixed(e.time, 3) << ',' << std::to_string(e.id) << ',' << ControlEventName(e.id)
            << ',';
        // An event without arguments leaves the last field empty, so its row ends with the third
        // comma.
        for (size_t i = 0; i < e.arguments.size(); ++i)
            out << (i == 0 ? "" : " ") << Trimmed(e.arguments[i], 6);
        out << '\n';
    }
}
