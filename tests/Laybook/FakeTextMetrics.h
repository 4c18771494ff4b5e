#pragma once

// Text measures with round numbers, so that layouts and records of texts can be
// checked exactly: every font 20 pixels high, every character 10 pixels wide, lines
// standing at 0.8 of their pitch, 10 pixels per centimetre. Character height 2 cm,
// advance 1 cm. Installed for the life of the object; the previous provider comes
// back after.

#include "Laybook/support/TextMetrics.h"

#include <memory>

namespace LaybookTest {

class FakeTextMetrics final : public KivSystem::TextMetrics
{
public:
    double height(QString const&, double) const override { return 20.0; }
    double advance(QChar, QString const&, double) const override { return 10.0; }
    double lineAdvance(QString const& line, QString const&, double) const override { return 10.0 * line.size(); }
    double spacingFactor(QString const&, int) const override { return 0.8; }
    double dotsPerCentimetre() const override { return 10.0; }
};

class ScopedTextMetrics
{
public:
    explicit ScopedTextMetrics(std::unique_ptr<KivSystem::TextMetrics> metrics = std::make_unique<FakeTextMetrics>())
        : mPrevious(KivSystem::setTextMetrics(std::move(metrics)))
    {
    }
    ~ScopedTextMetrics() { KivSystem::setTextMetrics(std::move(mPrevious)); }
    ScopedTextMetrics(ScopedTextMetrics const&) = delete;
    ScopedTextMetrics& operator=(ScopedTextMetrics const&) = delete;

private:
    std::unique_ptr<KivSystem::TextMetrics> mPrevious;
};

} // namespace LaybookTest
