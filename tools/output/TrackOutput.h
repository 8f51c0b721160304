// Where a track writer's bytes go. Writers append as the flight goes; formats whose head
// depends on the whole flight reserve room for it and fill it in at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a writing thread changes sample by sample is aligned to this, so that nothing of
// another thread shares its cache lines: a line written on two cores goes back and forth
// between them, and a flight that stamps a counter beside a writer's state pays for each
// trip. Two lines, since processors fetch lines in pairs.
inline constexpr size_t kWriterAlignment = 128;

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
