#include "route/FlyRoute.h"

#include "route/RouteFile.h"

HRESULT CFlyRoute::get_Mode(LONG* mode) {
    if (mode == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *mode = data_.mode;
    return S_OK;
}

HRESULT CFlyRoute::put_Mode(LONG mode) {
    ObjectLock lock(this);
    data_.mode = mode;
    return S_OK;
}

HRESULT CFlyRoute::get_FlyPoint(FlyPoint3D* point) {
    if (point == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *point = data_.flyPoint;
    return S_OK;
}

HRESULT CFlyRoute::put_FlyPoint(FlyPoint3D point) {
    ObjectLock lock(this);
    data_.flyPoint = point;
    return S_OK;
}

HRESULT CFlyRoute::get_TimeInterval(double* seconds) {
    if (seconds == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *seconds = data_.timeInterval;
    return S_OK;
}

HRESULT CFlyRoute::put_TimeInterval(double seconds) {
    ObjectLock lock(this);
    data_.timeInterval = seconds;
    return S_OK;
}

HRESULT CFlyRoute::AddPoint(FlyPoint3D point) {
    ObjectLock lock(this);
    // The count is reported as a LONG, so the list stops where that would overflow.
    if (data_.points.size() >= static_cast<size_t>(INT32_MAX)) return E_OUTOFMEMORY;
    try {
        data_.points.push_back(point);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CFlyRoute::get_PointCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    ObjectLock lock(this);
    *count = static_cast<LONG>(data_.points.size());
    return S_OK;
}

// Callers hold the lock, since the answer is good only until the list changes. The sign is tested
// first because the cast would turn -1 into a huge number.
bool CFlyRoute::IsValidIndex(LONG index) const {
    return index >= 0 && static_cast<size_t>(index) < data_.points.size();
}

HRESULT CFlyRoute::GetPoint(LONG index, FlyPoint3D* point) {
    ObjectLock lock(this);
    // A bad index is reported before a null pointer. S_FALSE still passes SUCCEEDED, so callers
    // must compare with S_OK to know that a point was returned.
    if (!IsValidIndex(index)) return S_FALSE;
    if (point == nullptr) return E_POINTER;
    *point = data_.points[static_cast<size_t>(index)];
    return S_OK;
}

HRESULT CFlyRoute::SetPoint(LONG index, FlyPoint3D point) {
    ObjectLock lock(this);
    if (!IsValidIndex(index)) return S_FALSE;
    data_.points[static_cast<size_t>(index)] = point;
    return S_OK;
}

HRESULT CFlyRoute::RemovePoint(LONG index) {
    ObjectLock lock(this);
    if (!IsValidIndex(index)) return S_FALSE;
    // Later points move down by one: after removing index 1 of four, the old index 2 is read at 1.
    data_.points.erase(data_.points.begin() + index);
    return S_OK;
}

HRESULT CFlyRoute::ClearPoints() {
    ObjectLock lock(this);
    data_.points.clear();
    return S_OK;
}

HRESULT CFlyRoute::SaveToFile(BSTR path) {
    RouteData snapshot;
    try {
        ObjectLock lock(this);
        snapshot = data_;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return SaveRouteFile(snapshot, path);
}

HRESULT CFlyRoute::LoadFromFile(BSTR path) {
    // Read without the lock; then only what the file sets is stored, in one step, so that
    // changes made meanwhile to anything else survive, and a failed load changes nothing.
    RouteFileContent content;
    const HRESULT hr = LoadRouteFile(path, &content);
    if (hr != S_OK) return hr;
    ObjectLock lock(this);
    content.MoveInto(&data_);
    return S_OK;
}
