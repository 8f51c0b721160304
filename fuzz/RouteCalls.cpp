/*
 * Draws up to 64 calls from the input and makes each one both on a route and on a plain model,
 * requiring the status and values the model predicts. A save stores a copy of the model under the
 * index of its path, and a later load of that path works out from the copy what the route must
 * become. Files lose precision and some fields, so loading has its own rules beside the setters.
 * The whole route is compared with the model after each load attempt and once more when the run
 * ends.
 */
#include "RouteCalls.h"

#include "FuzzSupport.h"
#include "FuzzValues.h"
#include "platform/ComBstr.h"
#include "platform/ComPtr.h"
#include "platform/Utf8Text.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The defaults are what a new route must report, since a getter may be the first call drawn.
struct CModel {
    LONG mode = FMD_PathFly;
    std::vector<FlyPoint3D> points;
    FlyPoint3D flyPoint{};
    double timeInterval = 10.0;
};

// A number as a route file carries it: printed with six decimals, read back.
double ThroughFile(double value) {
    // The longest finite double has 309 digits before the point; with sign, point, six decimals
    // and the closing NUL that makes 318 bytes, so 400 is enough. 1.23456789 comes back as
    // 1.234568 and 0.0000004 as 0, while NaN and infinities are printed as words that strtod reads
    // back.
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    return std::strtod(text, nullptr);
}

// What loading a file saved from `saved` does to `route`; false when the load must fail.
bool LoadSaved(const CModel& saved, CModel* route) {
    // Work goes on in a copy, so a refused load leaves *route as it was. Starting from the present
    // route also keeps what the saved mode does not carry: a path file leaves the fly point and
    // the time interval alone. The list is emptied for every mode, so loading a point flight ends
    // with no points.
    CModel loaded = *route;
    loaded.points.clear();
    switch (saved.mode) {
    case FMD_PathFly:
        // An empty path can be saved but not loaded, whereas an empty slide route loads.
        if (saved.points.empty()) return false;
        for (const FlyPoint3D& p : saved.points) {
            // The sixth field is not carried by the file and is expected back as 0, whatever was
            // saved.
            const FlyPoint3D q{ThroughFile(p.Longitude), ThroughFile(p.Latitude),
                               ThroughFile(p.Altitude),  ThroughFile(p.Tilt),
                               ThroughFile(p.Heading),   0.0,
                               ThroughFile(p.Speed)};
            // One number that is not finite refuses the whole file, including the points already
            // read before it.
            for (double v : {q.Longitude, q.Latitude, q.Altitude, q.Tilt, q.Heading, q.Speed})
                if (!std::isfinite(v)) return false;
            // The test runs on the printed value. A speed of 0.0000004 has become 0 and is
            // refused, while 0.000001, the smallest step six decimals can show, passes.
            if (std::fabs(q.Speed) < 1e-6) return false;
            loaded.points.push_back(q);
        }
        break;
    case FMD_PointFly: {
        // This refers to the copy of the route's present fly point, so a field not assigned below,
        // such as Heading, keeps the route's value and not the saved one. Nothing is checked for
        // being finite here.
        FlyPoint3D& f = loaded.flyPoint;
        f.Longitude = ThroughFile(saved.flyPoint.Longitude);
        f.Latitude = ThroughFile(saved.flyPoint.Latitude);
        f.Altitude = ThroughFile(saved.flyPoint.Altitude);
        f.Tilt = ThroughFile(saved.flyPoint.Tilt);
        f.Speed = ThroughFile(saved.flyPoint.Speed);
        break;
    }
    case FMD_SlideFly:
        // Slide points lose their speed as well and come back with 0, and unlike path points they
        // may hold NaN or infinities.
        for (const FlyPoint3D& p : saved.points)
            loaded.points.push_back({ThroughFile(p.Longitude), ThroughFile(p.Latitude),
                                     ThroughFile(p.Altitude), ThroughFile(p.Tilt),
                                     ThroughFile(p.Heading), 0.0, 0.0});
        loaded.timeInterval = ThroughFile(saved.timeInterval);
        break;
    // The setter takes any number as a mode and saving does not look at it, so only the load fails
    // for one outside these three.
    default:
        return false;
    }
    loaded.mode = saved.mode;
    *route = std::move(loaded);
    return true;
}

// The paths a call may be given, and whether a route can be saved there.
struct CPathCase {
    std::u16string path;
    // True means that a save must succeed. A load from the same path still fails until something
    // has been saved there.
    bool usable;
    // Needed because a null BSTR and an empty one have the same text in path but are passed
    // differently.
    bool isNull = false;
};

std::vector<CPathCase> PathCases(const std::string& folder) {
    const std::u16string base = Utf16FromUtf8(folder);
    // Positions in this list are the keys under which saved models are kept. The path with a NUL
    // begins like the usable /r0.xml, so a route that cut the text at the NUL would report success
    // and be caught by the status check.
    return {
        {base + u"/r0.xml", true},
        {base + u"/r1.xml", true},
        {base + u"/\U0001F6E9 flight.xml", true},
        {base + u"/a\\b.xml", true},
        {u"", false, true},                                          // a null BSTR
        {u"", false},                                                // an empty one
        {base, false},                                               // the folder itself
        {base + u"/missing/r.xml", false},                           // a folder that does not exist
        {base + u"/r" + char16_t(0xD800) + u".xml", false},          // a lone surrogate
        {base + u"/r0.xml" + char16_t(0) + u"x", false},             // a NUL inside
        {base + u"/" + std::u16string(300, u'n') + u".xml", false},  // a name too long
    };
}

LONG PickIndex(FuzzedDataProvider& input, size_t count) {
    const LONG size = static_cast<LONG>(count);
    // The edges move with the list: for 3 points they include 3, 2 and 4, and for an empty list
    // size - 1 falls together with -1.
    const LONG kIndexes[] = {0, 1, -1, size, size - 1, size + 1, INT32_MIN, INT32_MAX};
    if (input.ConsumeBool()) return input.PickValueInArray(kIndexes);
    return input.ConsumeIntegral<LONG>();
}

class CRouteCalls {
public:
    CRouteCalls(IFlyRoute* route, const CFuzzFolder& folder)
        : route_(route), paths_(PathCases(folder.Path())) {}

    void Run(FuzzedDataProvider& input) {
        // The limit bounds the cost of one input; the loop ends sooner when the bytes run out.
        // Changing the order or the ranges of the draws changes what a stored input replays.
        for (int call = 0; call < 64 && input.remaining_bytes() > 0; ++call) Call(input);
        CheckWhole();
    }

private:
    bool IsValid(LONG index) const {
        return index >= 0 && static_cast<size_t>(index) < model_.points.size();
    }

    void Call(FuzzedDataProvider& input) {
        // Drawn before the call is chosen, so it uses input even for calls that have no
        // out-pointer.
        const bool nullOut = PickNullOut(input);
        switch (input.ConsumeIntegralInRange(0, 13)) {
        case 0: {
            // A preset the getter has to overwrite, so that returning S_OK without writing shows
            // up as a wrong value.
            LONG mode = 12345;
            Require(route_->get_Mode(nullOut ? nullptr : &mode) == (nullOut ? E_POINTER : S_OK),
                    "get_Mode status");
            Require(nullOut || mode == model_.mode, "get_Mode value");
            break;
        }
        case 1: {
            const LONG mode = input.ConsumeBool() ? input.ConsumeIntegralInRange<LONG>(-1, 3)
                                                  : input.ConsumeIntegral<LONG>();
            Require(route_->put_Mode(mode) == S_OK, "put_Mode status");
            model_.mode = mode;
            break;
        }
        case 2: {
            FlyPoint3D point{};
            Require(
                route_->get_FlyPoint(nullOut ? nullptr : &point) == (nullOut ? E_POINTER : S_OK),
                "get_FlyPoint status");
            Require(nullOut || Same(point, model_.flyPoint), "get_FlyPoint value");
            break;
        }
        case 3: {
            const FlyPoint3D point = PickFlyPoint(input);
            Require(route_->put_FlyPoint(point) == S_OK, "put_FlyPoint status");
            model_.flyPoint = point;
            break;
        }
        case 4: {
            double seconds = 0;
            Require(route_->get_TimeInterval(nullOut ? nullptr : &seconds) ==
                        (nullOut ? E_POINTER : S_OK),
                    "get_TimeInterval status");
            Require(nullOut || Same(seconds, model_.timeInterval), "get_TimeInterval value");
            break;
        }
        case 5: {
            const double seconds = PickNumber(input);
            Require(route_->put_TimeInterval(seconds) == S_OK, "put_TimeInterval status");
            model_.timeInterval = seconds;
            break;
        }
        case 6: {
            // Points come in runs, so that lists long enough to matter are reached.
            const int run = input.ConsumeIntegralInRange(1, 16);
            const FlyPoint3D point = PickFlyPoint(input);
            // 64 calls of 16 points could reach 1024; the cap holds the list to 512 and so bounds
            // the full comparison. From 505 points, a run of 16 adds only 7.
            for (int i = 0; i < run && model_.points.size() < 512; ++i) {
                Require(route_->AddPoint(point) == S_OK, "AddPoint status");
                model_.points.push_back(point);
            }
            break;
        }
        case 7: {
            LONG count = -7;
            Require(
                route_->get_PointCount(nullOut ? nullptr : &count) == (nullOut ? E_POINTER : S_OK),
                "get_PointCount status");
            Require(nullOut || count == static_cast<LONG>(model_.points.size()),
                    "get_PointCount value");
            break;
        }
        case 8: {
            const LONG index = PickIndex(input, model_.points.size());
            FlyPoint3D point{1, 2, 3, 4, 5, 6, 7};
            const FlyPoint3D before = point;
            // The index is judged before the pointer: index 0 of an empty list with a null pointer
            // gives S_FALSE, not E_POINTER.
            const HRESULT expected = !IsValid(index) ? S_FALSE : nullOut ? E_POINTER : S_OK;
            Require(route_->GetPoint(index, nullOut ? nullptr : &point) == expected,
                    "GetPoint status");
            // When the call fails, the caller's point must still hold its preset values.
            Require(expected == S_OK ? Same(point, model_.points[static_cast<size_t>(index)])
                                     : Same(point, before),
                    "GetPoint value");
            break;
        }
        case 9: {
            const LONG index = PickIndex(input, model_.points.size());
            const FlyPoint3D point = PickFlyPoint(input);
            Require(route_->SetPoint(index, point) == (IsValid(index) ? S_OK : S_FALSE),
                    "SetPoint status");
            if (IsValid(index)) model_.points[static_cast<size_t>(index)] = point;
            break;
        }
        case 10: {
            const LONG index = PickIndex(input, model_.points.size());
            const bool valid = IsValid(index);
            Require(route_->RemovePoint(index) == (valid ? S_OK : S_FALSE), "RemovePoint status");
            if (valid) model_.points.erase(model_.points.begin() + index);
            break;
        }
        case 11:
            Require(route_->ClearPoints() == S_OK, "ClearPoints status");
            model_.points.clear();
            break;
        case 12:
            Save(input.ConsumeIntegralInRange<size_t>(0, paths_.size() - 1));
            break;
        case 13:
            Load(input.ConsumeIntegralInRange<size_t>(0, paths_.size() - 1));
            break;
        }
    }

    void Save(size_t which) {
        const CPathCase& path = paths_[which];
        const CComBSTR bstr = path.isNull ? CComBSTR() : CComBSTR(path.path);
        const HRESULT hr = route_->SaveToFile(bstr.Get());
        Require(hr == (path.usable ? S_OK : S_FALSE), "SaveToFile status");
        // The copy keeps the exact numbers, since rounding is applied at load time. Saving again
        // to the same path replaces the earlier copy.
        if (path.usable) saved_[which] = model_;
    }

    void Load(size_t which) {
        const CPathCase& path = paths_[which];
        const CComBSTR bstr = path.isNull ? CComBSTR() : CComBSTR(path.path);
        const HRESULT hr = route_->LoadFromFile(bstr.Get());
        const auto file = saved_.find(which);
        // LoadSaved changes model_ only when it succeeds, so after a failed load the full
        // comparison proves that the route was left alone. A path not saved to in this run must
        // fail, which holds only if the folder starts without these files.
        const bool loads = file != saved_.end() && LoadSaved(file->second, &model_);
        Require(hr == (loads ? S_OK : S_FALSE), "LoadFromFile status");
        CheckWhole();
    }

    void CheckWhole() {
        LONG mode = 0, count = 0;
        FlyPoint3D flyPoint{};
        double seconds = 0;
        route_->get_Mode(&mode);
        route_->get_PointCount(&count);
        route_->get_FlyPoint(&flyPoint);
        route_->get_TimeInterval(&seconds);
        Require(mode == model_.mode && count == static_cast<LONG>(model_.points.size()) &&
                    Same(flyPoint, model_.flyPoint) && Same(seconds, model_.timeInterval),
                "the route differs from the model");
        // The counts have just been compared, so i is a valid index in both lists.
        for (LONG i = 0; i < count; ++i) {
            FlyPoint3D point{};
            Require(route_->GetPoint(i, &point) == S_OK &&
                        Same(point, model_.points[static_cast<size_t>(i)]),
                    "a point differs from the model");
        }
    }

    // Borrowed: the ComPtr in FuzzRouteCalls keeps the route alive for the whole run.
    IFlyRoute* route_;
    std::vector<CPathCase> paths_;
    CModel model_;
    std::map<size_t, CModel> saved_;  // what each usable path holds
};

}  // namespace

void FuzzRouteCalls(FuzzedDataProvider& input, const CFuzzFolder& folder) {
    // Each input gets a new route, in step with a model that starts from its defaults.
    const ComPtr<IFlyRoute> route = NewComponent<IFlyRoute>(CLSID_FlyRoute);
    CRouteCalls(route.Get(), folder).Run(input);
}
