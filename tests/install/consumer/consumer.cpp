// Creates a route through the installed library and reads it back; exit code 0 on success.
#include <DADuvovo.h>
#include <platform/ComPtr.h>

#include <cstdio>

int main() {
    ComPtr<IClassFactory> factory;
    if (DllGetClassObject(CLSID_FlyRoute, IID_IClassFactory, factory.ReleaseAndGetVoidAddress()) !=
        S_OK)
        return 1;
    ComPtr<IFlyRoute> route;
    if (factory->CreateInstance(nullptr, IID_IFlyRoute, route.ReleaseAndGetVoidAddress()) != S_OK)
        return 2;
    route->AddPoint(FlyPoint3D{114.0, 30.0, 1000.0, 0.0, 0.0, 0.0, 0.2});
    LONG count = 0;
    route->get_PointCount(&count);
    std::printf("points: %d\n", static_cast<int>(count));
    return count == 1 ? 0 : 3;
}
