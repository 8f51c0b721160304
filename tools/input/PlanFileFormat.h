// The names a flight-plan file uses for its elements and attributes.
//
//   <FlightPlan Name="...">
//     <Settings Speed="km/h" TimeInterval="ms" HeadingOffset="deg" HeadingControl="bool"
//               TargetTilt="deg" TiltControl="bool"/>
//     <Start Longitude="deg" Latitude="deg" Altitude="m"/>
//     <Segments>
//       <Line Longitude=".." Latitude=".." Altitude=".."/>                end point
//       <Circle Longitude=".." Latitude=".." Altitude=".." Angle="deg"/>  centre, sweep
//       <Free/>
//     </Segments>
//     <Timeline>
//       <Pause At="s" Duration="s"/>
//       <Speed At="s" Value="km/h"/>
//       <View At="s" Heading="deg" Tilt="deg"/>     or Bearing="deg" for Heading
//     </Timeline>
//   </FlightPlan>
#pragma once

namespace planfile {

inline constexpr const char* kRoot = "FlightPlan";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kStart = "Start";
inline constexpr const char* kSegments = "Segments";
inline constexpr const char* kLine = "Line";
inline constexpr const char* kCircle = "Circle";
inline constexpr const char* kFree = "Free";
inline constexpr const char* kTimeline = "Timeline";
inline constexpr const char* kPause = "Pause";
inline constexpr const char* kSpeedChange = "Speed";
inline constexpr const char* kView = "View";

inline constexpr const char* kName = "Name";
inline constexpr const char* kSpeed = "Speed";
inline constexpr const char* kTimeInterval = "TimeInterval";
inline constexpr const char* kHeadingOffset = "HeadingOffset";
inline constexpr const char* kHeadingControl = "HeadingControl";
inline constexpr const char* kTargetTilt = "TargetTilt";
inline constexpr const char* kTiltControl = "TiltControl";
inline constexpr const char* kLongitude = "Longitude";
inline constexpr const char* kLatitude = "Latitude";
inline constexpr const char* kAltitude = "Altitude";
inline constexpr const char* kAngle = "Angle";
inline constexpr const char* kAt = "At";
inline constexpr const char* kDuration = "Duration";
inline constexpr const char* kValue = "Value";
inline constexpr const char* kHeading = "Heading";
inline constexpr const char* kTilt = "Tilt";
inline constexpr const char* kBearing = "Bearing";

// The longest pause a plan may hold, seconds: a day. A pause costs a simulated play no
// real time, but the simulated clock and the tracks' times must still hold its end.
inline constexpr double kLongestPause = 86'400;

}  // namespace planfile
