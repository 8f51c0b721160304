' A script client of the registered module: every class by ProgID, and properties and
' methods through IDispatch as the type library describes them. With the argument
' "unregistered" it checks that every creation fails. Prints one line a check and the
' tally; the exit status is the number of failed checks (1 when none ran).
Option Explicit
On Error Resume Next

Dim passed, failed
passed = 0
failed = 0

Sub Report(ok, what)
    If ok Then
        passed = passed + 1
        WScript.Echo "ok   " & what
    Else
        failed = failed + 1
        WScript.Echo "FAIL " & what
    End If
End Sub

' A check of a value read just before: a pending error fails it and is cleared.
Sub Expect(what, actual, expected)
    If Err.Number <> 0 Then
        Report False, what & ": error " & Hex(Err.Number) & " " & Err.Description
        Err.Clear
    Else
        Report actual = expected, what & " = " & CStr(actual)
    End If
End Sub

' A call that must have succeeded.
Sub Succeeded(what)
    Expect what, "done", "done"
End Sub

' A call that must have been refused with that error number.
Sub Refused(what, number)
    Dim got
    got = Err.Number
    Err.Clear
    Report got = number, what & " refused with " & got & " (" & Hex(got) & ")"
End Sub

Dim progIds
progIds = Array("DADuvovo.FlyRoute", "DADuvovo.FlyMotion", "DADuvovo.LineFlySegment", _
                "DADuvovo.CircleFlySegment", "Tamrik3D.FreeFlySegment", "DADuvovo.FlyControl")

Function Create(progId)
    Set Create = Nothing
    Set Create = CreateObject(progId)
End Function

Sub CheckUnregistered()
    On Error Resume Next
    Dim progId, o
    For Each progId In progIds
        Err.Clear
        Set o = Create(progId)
        Refused "CreateObject " & progId, 429
    Next
End Sub

Sub CheckCreations()
    On Error Resume Next
    Dim progId, o
    For Each progId In progIds
        Err.Clear
        Set o = Create(progId)
        Expect "CreateObject " & progId, IsObject(o) And Not (o Is Nothing), True
        Set o = Create(progId & ".1")
        Expect "CreateObject " & progId & ".1", IsObject(o) And Not (o Is Nothing), True
    Next
End Sub

Dim route, motion, control, line, circle, free, camera, v, p, position

Sub CheckRoute()
    On Error Resume Next
    Set route = Create("DADuvovo.FlyRoute")
    route.Mode = 2
    v = Empty : v = route.Mode
    Expect "FlyRoute.Mode", v, 2
    route.Mode = 0
    route.TimeInterval = 0.25
    v = Empty : v = route.TimeInterval
    Expect "FlyRoute.TimeInterval", v, 0.25
    v = Empty : v = route.PointCount
    Expect "FlyRoute.PointCount of a new route", v, 0
    ' A script cannot make a FlyPoint3D record: its points come from a route file.
    route.LoadFromFile "..\..\examples\tour.xml"
    v = Empty : v = route.PointCount
    Expect "FlyRoute.LoadFromFile of the example tour, PointCount", v, 7
    route.RemovePoint 0
    v = Empty : v = route.PointCount
    Expect "FlyRoute.PointCount after RemovePoint", v, 6
End Sub

Sub CheckMotion()
    On Error Resume Next
    Dim tour
    Set tour = Create("DADuvovo.FlyRoute")
    tour.LoadFromFile "..\..\examples\tour.xml"
    v = Empty : v = tour.PointCount
    Expect "FlyRoute.LoadFromFile of the example tour, PointCount", v, 7
    Set motion = Create("DADuvovo.FlyMotion")
    motion.Speed = 3
    v = Empty : v = motion.Speed
    Expect "FlyMotion.Speed", v, 3
    motion.Tilt = 45
    v = Empty : v = motion.Tilt
    Expect "FlyMotion.Tilt", v, 45
    motion.Loop = True
    v = Empty : v = motion.Loop
    Expect "FlyMotion.Loop", v, True
    motion.Route = tour
    motion.Camera = camera
    Succeeded "FlyMotion.Route and Camera"
    motion.Start
    motion.Step
    motion.Step
    Succeeded "FlyMotion.Start and two Steps"
    v = Empty : v = motion.State
    Expect "FlyMotion.State after Start", v, 0
    motion.Pause
    v = Empty : v = motion.State
    Expect "FlyMotion.State after Pause", v, 1
    motion.Stop
    v = Empty : v = motion.State
    Expect "FlyMotion.State after Stop", v, 2
End Sub

Sub CheckControl()
    On Error Resume Next
    Set control = Create("DADuvovo.FlyControl")
    Set line = Create("DADuvovo.LineFlySegment")
    Set circle = Create("DADuvovo.CircleFlySegment")
    Set free = Create("Tamrik3D.FreeFlySegment")
    line.SetStartPoint 10, 20, 1000
    line.SetEndPoint 10.02, 20, 1000
    circle.SetCenter 10.03, 20, 1000
    circle.Angle = 180
    Succeeded "segment points and angle"
    control.AddSegment line
    control.AddSegment circle
    control.AddSegment free
    v = Empty : v = control.SegmentCount
    Expect "FlyControl.SegmentCount", v, 3
    control.Speed = 720
    v = Empty : v = control.Speed
    Expect "FlyControl.Speed", v, 720
    control.TimeInterval = 50
    v = Empty : v = control.TimeInterval
    Expect "FlyControl.TimeInterval", v, 50

    ' A route is not a segment: dispatch refuses the argument (430, no such interface) and
    ' the list stays as it is.
    control.AddSegment route
    Refused "FlyControl.AddSegment of a route", 430
    v = Empty : v = control.SegmentCount
    Expect "FlyControl.SegmentCount after the refused call", v, 3

    ' At 720 km/h the list takes minutes: it is still playing when it is stopped.
    control.Camera = camera
    control.Start 0
    v = Empty : v = control.State
    Expect "FlyControl.State after Start", v, 1
    position = control.Pause()
    v = Empty : v = control.State
    Expect "FlyControl.State after Pause", v, 3
    control.Resume
    v = Empty : v = control.State
    Expect "FlyControl.State after Resume", v, 1
    position = control.Stop()
    v = Empty : v = control.State
    Expect "FlyControl.State after Stop", v, 0
End Sub

If WScript.Arguments.Count > 0 Then
    If WScript.Arguments(0) = "unregistered" Then CheckUnregistered
Else
    CheckCreations
    Set camera = Create("DADuvovoTest.ScriptCamera")
    Expect "CreateObject DADuvovoTest.ScriptCamera", IsObject(camera), True
    CheckRoute
    CheckMotion
    CheckControl
End If

WScript.Echo passed & " passed, " & failed & " failed"
If failed > 0 Then WScript.Quit failed
If passed = 0 Then WScript.Quit 1
WScript.Quit 0
