// DADuvovo: camera flights for a 3-D globe viewer, as COM classes.
//
// The one header a host includes: the platform types, the component's interfaces, records,
// enumerations and identifiers, the host interfaces the component calls and what else it
// agrees on with its host (HostContract.h). Interfaces are
// dual: slots 0-2 IUnknown, 3-6 IDispatch, then their own methods in the order declared.
// Longitudes, latitudes, tilts and headings are degrees; altitudes metres.
#pragma once

#include "platform/ComRuntime.h"
#include "platform/GuidLiteral.h"
#include "platform/InterfaceId.h"
#include "host/HostCamera.h"
#include "host/HostContract.h"
#include "host/HostPoint.h"

// ---- Records and enumerations ----

// A route point, and a position of a motion's path list. Seven doubles, 56 bytes.
struct FlyPoint3D {
    double Longitude;  // degrees
    double Latitude;   // degrees
    double Altitude;   // metres
    double Tilt;       // degrees
    // Path flight: offset added to the leg's course; point and slide flight: the heading.
    double Heading;
    double Reserved;  // carried along with the record, never read on its own
    // Path flight: speed of the leg starting here (one step advances Speed * 20 metres);
    // point flight: heading change per step (degrees).
    double Speed;
};
static_assert(sizeof(FlyPoint3D) == 56, "FlyPoint3D is seven doubles");

enum FlyMode : int32_t {
    FMD_PathFly = 0,
    FMD_PointFly = 1,
    FMD_SlideFly = 2,
};

enum MotionState : int32_t {
    Flying = 0,
    Paused = 1,
    Stopped = 2,
};

enum FlyState : int32_t {
    FST_Stopped = 0,
    FST_Playing = 1,
    FST_Stopping = 2,
    FST_Paused = 3,
};

// ---- Interfaces ----

struct IFlyRoute : IDispatch {
    virtual HRESULT get_Mode(LONG* mode) = 0;                     // 7
    virtual HRESULT put_Mode(LONG mode) = 0;                      // 8
    virtual HRESULT get_FlyPoint(FlyPoint3D* point) = 0;          // 9
    virtual HRESULT put_FlyPoint(FlyPoint3D point) = 0;           // 10
    virtual HRESULT get_TimeInterval(double* seconds) = 0;        // 11
    virtual HRESULT put_TimeInterval(double seconds) = 0;         // 12
    virtual HRESULT AddPoint(FlyPoint3D point) = 0;               // 13
    virtual HRESULT get_PointCount(LONG* count) = 0;              // 14
    virtual HRESULT GetPoint(LONG index, FlyPoint3D* point) = 0;  // 15
    virtual HRESULT SetPoint(LONG index, FlyPoint3D point) = 0;   // 16
    virtual HRESULT RemovePoint(LONG index) = 0;                  // 17
    virtual HRESULT ClearPoints() = 0;                            // 18
    virtual HRESULT SaveToFile(BSTR path) = 0;                    // 19
    virtual HRESULT LoadFromFile(BSTR path) = 0;                  // 20
};

struct IFlyMotion : IDispatch {
    virtual HRESULT get_Tilt(double* tilt) = 0;               // 7
    virtual HRESULT put_Tilt(double tilt) = 0;                // 8
    virtual HRESULT get_Heading(double* heading) = 0;         // 9
    virtual HRESULT put_Heading(double heading) = 0;          // 10
    virtual HRESULT get_Altitude(double* altitude) = 0;       // 11
    virtual HRESULT put_Altitude(double altitude) = 0;        // 12
    virtual HRESULT get_Speed(double* speed) = 0;             // 13
    virtual HRESULT put_Speed(double speed) = 0;              // 14
    virtual HRESULT get_FlyPoint(FlyPoint3D* point) = 0;      // 15
    virtual HRESULT put_FlyPoint(FlyPoint3D point) = 0;       // 16
    virtual HRESULT get_TimeInterval(double* seconds) = 0;    // 17
    virtual HRESULT put_TimeInterval(double seconds) = 0;     // 18
    virtual HRESULT get_Loop(VARIANT_BOOL* loop) = 0;         // 19
    virtual HRESULT put_Loop(VARIANT_BOOL loop) = 0;          // 20
    virtual HRESULT get_UseOwnValues(VARIANT_BOOL* own) = 0;  // 21
    virtual HRESULT put_UseOwnValues(VARIANT_BOOL own) = 0;   // 22
    virtual HRESULT get_State(LONG* state) = 0;               // 23
    virtual HRESULT put_Route(IFlyRoute* route) = 0;          // 24
    virtual HRESULT put_Camera(IHostCamera* camera) = 0;      // 25
    virtual HRESULT Step() = 0;                               // 26
    virtual HRESULT Start() = 0;                              // 27
    virtual HRESULT Pause() = 0;                              // 28
    virtual HRESULT Stop() = 0;                               // 29
};

// Times are VARIANTs whose 8-byte value is an automation date (days since 1899-12-30).
// Speeds are km/h, distances metres.
struct IFlySegment : IDispatch {
    virtual HRESULT SetStartPoint(double longitude, double latitude, double altitude) = 0;  // 7
    virtual HRESULT GetStartPoint(double* longitude, double* latitude, double* altitude) = 0;
    virtual HRESULT put_StartTime(VARIANT time) = 0;                             // 9
    virtual HRESULT get_StartTime(VARIANT* time) = 0;                            // 10
    virtual HRESULT put_UserValue(double value) = 0;                             // 11
    virtual HRESULT get_UserValue(double* value) = 0;                            // 12
    virtual HRESULT put_Progress(double progress) = 0;                           // 13
    virtual HRESULT get_Progress(double* progress) = 0;                          // 14
    virtual HRESULT Begin(double distance) = 0;                                  // 15
    virtual HRESULT Advance(VARIANT time, double speed, double* remaining) = 0;  // 16
    virtual HRESULT put_Heading(double heading) = 0;                             // 17
    virtual HRESULT get_Heading(double* heading) = 0;                            // 18
    virtual HRESULT put_Tilt(double tilt) = 0;                                   // 19
    virtual HRESULT get_Tilt(double* tilt) = 0;                                  // 20
    virtual HRESULT put_WorldRadius(double radius) = 0;                          // 21
    virtual HRESULT get_WorldRadius(double* radius) = 0;                         // 22
    virtual HRESULT GetCurrentPoint(double* longitude, double* latitude, double* altitude) = 0;
    virtual HRESULT Resume(double progress, VARIANT time) = 0;  // 24
};

struct ILineFlySegment : IFlySegment {
    virtual HRESULT SetEndPoint(double longitude, double latitude, double altitude) = 0;  // 25
    virtual HRESULT GetEndPoint(double* longitude, double* latitude, double* altitude) = 0;
};

struct ICircleFlySegment : IFlySegment {
    virtual HRESULT SetCenter(double longitude, double latitude, double altitude) = 0;  // 25
    virtual HRESULT GetCenter(double* longitude, double* latitude, double* altitude) = 0;
    virtual HRESULT put_Angle(double degrees) = 0;  // 27
};

struct IFreeFlySegment : IFlySegment {};

struct IFlyControl : IDispatch {
    virtual HRESULT AddSegment(IFlySegment* segment) = 0;                       // 7
    virtual HRESULT get_SegmentCount(LONG* count) = 0;                          // 8
    virtual HRESULT ClearSegments() = 0;                                        // 9
    virtual HRESULT SetSegment(LONG index, IFlySegment* segment) = 0;           // 10
    virtual HRESULT GetSegment(LONG index, IFlySegment** segment) = 0;          // 11
    virtual HRESULT RemoveSegment(VARIANT item) = 0;                            // 12
    virtual HRESULT get_Position(double* position) = 0;                         // 13
    virtual HRESULT get_CurrentPoint(IHostPoint** point) = 0;                   // 14
    virtual HRESULT get_Speed(double* speed) = 0;                               // 15
    virtual HRESULT put_Speed(double speed) = 0;                                // 16
    virtual HRESULT get_Camera(IHostCamera** camera) = 0;                       // 17
    virtual HRESULT put_Camera(IHostCamera* camera) = 0;                        // 18
    virtual HRESULT put_UserValue(double value) = 0;                            // 19
    virtual HRESULT get_UserValue(double* value) = 0;                           // 20
    virtual HRESULT put_TimeInterval(LONG milliseconds) = 0;                    // 21
    virtual HRESULT get_TimeInterval(LONG* milliseconds) = 0;                   // 22
    virtual HRESULT Start(double position) = 0;                                 // 23
    virtual HRESULT Pause(double* position) = 0;                                // 24
    virtual HRESULT Stop(double* position) = 0;                                 // 25
    virtual HRESULT get_State(LONG* state) = 0;                                 // 26
    virtual HRESULT Resume() = 0;                                               // 27
    virtual HRESULT SetAttitudeTarget(LONG axis, double degrees) = 0;           // 28
    virtual HRESULT EnableAttitudeControl(LONG axis, VARIANT_BOOL enable) = 0;  // 29
};

// Dispatch identifiers of the outgoing _IFlyControlEvents interface.
inline constexpr DISPID DISPID_OnStateChanged = 1;     // (long state)
inline constexpr DISPID DISPID_OnSettingsChanged = 2;  // () or (long axis, double value)

// ---- Identifiers ----

inline constexpr GUID LIBID_Orvelle = MakeGuid("{DAB25014-15BF-4CB0-A932-861298F48342}");
inline constexpr GUID APPID_DADuvovo = MakeGuid("{246EEBB7-E0CF-4C7D-BC06-E246BD89D44A}");
// Type libraries named by the classes' registry entries; none is part of this module.
inline constexpr GUID LIBID_DADuvovoMotion = MakeGuid("{AA09A0F9-DD4A-4E34-8F9D-96BE1AFF7221}");
inline constexpr GUID LIBID_DADuvovoSegments = MakeGuid("{BA1F46E7-D5AD-4CB3-89D9-34160CF2A3C4}");
inline constexpr GUID LIBID_DADuvovoControl = MakeGuid("{7692F53B-D6A0-4CFE-8095-B4FB92AB271C}");

inline constexpr IID IID_IFlyMotion = MakeGuid("{13B6ABE6-DA44-4BB5-8CA4-DAFC53A26112}");
inline constexpr IID IID_IFlyRoute = MakeGuid("{A543C09C-27A1-4CC0-8874-3A4B3B604B33}");
inline constexpr IID IID_IFlySegment = MakeGuid("{0970CFFD-9B56-4C75-B72A-7F57A9D14FD7}");
inline constexpr IID IID_ILineFlySegment = MakeGuid("{E2CC5BA8-F8CE-4700-9AB1-D77B0D6C53A7}");
inline constexpr IID IID_ICircleFlySegment = MakeGuid("{D7BF420D-0B50-402E-AC0E-B23C056B9340}");
inline constexpr IID IID_IFreeFlySegment = MakeGuid("{060152BF-779D-4717-8376-D07E4631F5AC}");
inline constexpr IID IID_IFlyControl = MakeGuid("{6825D036-8A90-4B35-A154-3DF2A4A96125}");
inline constexpr IID DIID__IFlyControlEvents = MakeGuid("{8B48620F-D137-4B37-9328-6CE22A48662B}");

inline constexpr CLSID CLSID_CircleFlySegment = MakeGuid("{32395C50-E84F-435C-9A30-7D0B1F751D02}");
inline constexpr CLSID CLSID_FlyControl = MakeGuid("{D804FCCA-4CED-44E5-9E49-69DA6A234B42}");
inline constexpr CLSID CLSID_FlyMotion = MakeGuid("{29E0F691-E9F8-467B-9F12-0E9DAA98C7EA}");
inline constexpr CLSID CLSID_FlyRoute = MakeGuid("{9D914B32-3DB3-48FA-B713-E74C1F9BD001}");
inline constexpr CLSID CLSID_FreeFlySegment = MakeGuid("{B0C77283-CFA2-4067-AC72-D12F45A52A3B}");
inline constexpr CLSID CLSID_LineFlySegment = MakeGuid("{EC1CB3E9-72C1-4EE9-A41B-AAD68B558360}");

template <>
inline constexpr IID kIidOf<IFlyMotion> = IID_IFlyMotion;
template <>
inline constexpr IID kIidOf<IFlyRoute> = IID_IFlyRoute;
template <>
inline constexpr IID kIidOf<IFlySegment> = IID_IFlySegment;
template <>
inline constexpr IID kIidOf<ILineFlySegment> = IID_ILineFlySegment;
template <>
inline constexpr IID kIidOf<ICircleFlySegment> = IID_ICircleFlySegment;
template <>
inline constexpr IID kIidOf<IFreeFlySegment> = IID_IFreeFlySegment;
template <>
inline constexpr IID kIidOf<IFlyControl> = IID_IFlyControl;

// ---- Module exports ----

// The module's class object for a class of its table; CLASS_E_CLASSNOTAVAILABLE otherwise.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** result);
// S_OK when no object, held class factory or server lock keeps the module loaded.
STDAPI DllCanUnloadNow();
// Writes the module's application identifier, ProgIDs and class keys to the registry, with
// the module file's full path as every class's InprocServer32.
STDAPI DllRegisterServer();
// Removes what DllRegisterServer wrote, leaving HKEY_CLASSES_ROOT\CLSID and \AppID.
STDAPI DllUnregisterServer();
