/*
 * Checks the point object that client code obtains through ordinary COM creation. A living viewer
 * makes the class available to CoCreateInstance, so a test needs a viewer before it calls
 * CreateHostPoint, even if it never uses the viewer directly. Points already created are
 * independent of one another and of the viewer's lifetime.
 */
#include "support/ComTestSupport.h"
#include "viewer/SimViewer.h"

namespace {

SimViewerOptions NoWindow() {
    SimViewerOptions options;
    options.windowTitle.reset();
    return options;
}

// The component's way to a host point: create for IUnknown, run it, query IHostPoint.
ComPtr<IHostPoint> CreateHostPoint(HRESULT* created) {
    // The creation result goes to the caller through created, so a test can tell a failed creation
    // from a missing interface, although both return an empty pointer.
    ComPtr<IUnknown> unknown;
    *created = CoCreateInstance(CLSID_HostPoint, nullptr, CLSCTX_ALL, IID_IUnknown,
                                unknown.ReleaseAndGetVoidAddress());
    if (FAILED(*created)) return nullptr;
    EXPECT_HR(S_OK, OleRun(unknown.Get()));
    return Query<IHostPoint>(unknown.Get());
}

TEST(HostPoint, is_created_by_class_identifier_and_carries_its_three_coordinates) {
    CSimViewer viewer(NoWindow());
    HRESULT hr = E_FAIL;
    ComPtr<IHostPoint> point = CreateHostPoint(&hr);
    ASSERT_HR(S_OK, hr);
    ASSERT_TRUE(point);
    EXPECT_HR(S_OK, point->put_Longitude(-122.4194));
    EXPECT_HR(S_OK, point->put_Latitude(37.7749));
    EXPECT_HR(S_OK, point->put_Altitude(52.5));
    double longitude = 0.0, latitude = 0.0, altitude = 0.0;
    EXPECT_HR(S_OK, point->get_Longitude(&longitude));
    EXPECT_HR(S_OK, point->get_Latitude(&latitude));
    EXPECT_HR(S_OK, point->get_Altitude(&altitude));
    EXPECT_EQ(-122.4194, longitude);
    EXPECT_EQ(37.7749, latitude);
    EXPECT_EQ(52.5, altitude);

    // Each creation is a point of its own.
    ComPtr<IHostPoint> other = CreateHostPoint(&hr);
    ASSERT_TRUE(other);
    // The variable still holds -122.4194 from the first point, so reading 0 shows that the getter
    // wrote the second point's own value.
    other->get_Longitude(&longitude);
    EXPECT_EQ(0.0, longitude);
}

// Getters refuse a null output with E_POINTER, while reserved methods answer E_NOTIMPL.
TEST(HostPoint, answers_its_interfaces_refuses_null_outputs_and_reserved_slots) {
    CSimViewer viewer(NoWindow());
    HRESULT hr = E_FAIL;
    ComPtr<IHostPoint> point = CreateHostPoint(&hr);
    ASSERT_TRUE(point);
    EXPECT_TRUE(Answers(point.Get(), IID_IDispatch));
    EXPECT_TRUE(Refuses(point.Get(), IID_IHostCamera));
    EXPECT_HR(E_POINTER, point->get_Longitude(nullptr));
    EXPECT_HR(E_POINTER, point->get_Latitude(nullptr));
    EXPECT_HR(E_POINTER, point->get_Altitude(nullptr));
    EXPECT_HR(E_NOTIMPL, point->Reserved07());
    EXPECT_HR(E_NOTIMPL, point->Reserved24());
}

TEST(HostPoint, can_be_created_only_while_a_viewer_lives) {
    // Starts as success, so the error code expected below can only come from the creation attempt.
    HRESULT hr = S_OK;
    { CSimViewer viewer(NoWindow()); }
    // The viewer has already been destroyed at the end of its block, and the class registration
    // has gone with it.
    EXPECT_FALSE(CreateHostPoint(&hr));
    EXPECT_HR(REGDB_E_CLASSNOTREG, hr);

    // A point outlives the viewer that made it.
    ComPtr<IHostPoint> point;
    {
        CSimViewer viewer(NoWindow());
        point = CreateHostPoint(&hr);
    }
    ASSERT_TRUE(point);
    EXPECT_HR(S_OK, point->put_Altitude(7.0));
}

}  // namespace
