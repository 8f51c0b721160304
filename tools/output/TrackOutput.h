// Where a track writer's bytes go. Writers append as the flight goes; formats whose head
// depends on the whole flight reserve room for it and fill it in at the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CTrackOutput {
public:
    virtual void Write(std::string_view bytes) = 0;
    // Replaces bytes already written, from `offset` on (offset + size within Size()).
    virtual void Overwrite(uint64_t offset, std::string_view bytes) = 0;
    virtual uint64_t Size() const = 0;

protected:
    ~CTrackOutput() = default;
};

// An output held in memory.
class CStringOutput final : public CTrackOutput {
public:
    void Write(std::string_view bytes) override { text_.append(bytes); }
    void Overwrite(uint64_t offset, std::string_view bytes) override {
        text_.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    }
    uint64_t Size() const override { return text_.size(); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
