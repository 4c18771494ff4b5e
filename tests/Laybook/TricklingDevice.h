#pragma once

// A device that behaves as a pipe does, for the readers that must not take a
// device's buffered bytes for all there is.

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace LaybookTest {

// A pipe-like device: sequential, at most `step` bytes per read, and nothing
// announced beyond what its buffer already holds.
class TricklingDevice : public QIODevice
{
public:
    explicit TricklingDevice(QByteArray data, qint64 step = 16) : mData(std::move(data)), mStep(step)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>({maxSize, mStep, mData.size() - mAt});
        if (count <= 0)
            return -1;
        std::memcpy(data, mData.constData() + mAt, size_t(count));
        mAt += count;
        return count;
    }
    qint64 writeData(char const*, qint64) override { return -1; }

private:
    QByteArray mData;
    qint64 mStep;
    qint64 mAt = 0;
};

} // namespace LaybookTest
