// A plug-in library for the view tests, built twice: with KIV_PLUGIN_TOOLS its
// entry gives a tool factory, with KIV_PLUGIN_KEYS a key factory. What the made
// tools and keys need to know comes from properties of the application object,
// and what they are asked to do goes back there, so that the tests see it
// without linking this library:
//   "kivtest.icons"      QVariantMap id -> icon path (absent: no icon)
//   "kivtest.shortcuts"  QVariantMap id -> Qt key code of the key's shortcut
//   "kivtest.journal"    QStringList of "create:<id>", "<id>.activate",
//                        "<id>.deactivate", "<id>.trigger"

#include "KivCore/view/KeypadManager.h"
#include "KivCore/view/ToolManager.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariantMap>

using namespace KivSystem;

namespace {

// The property hands out a copy of the list, so the list is read, extended and written back whole;
// appending alone would leave the application object unchanged. When the property is absent the
// list starts empty, and the first entry creates the journal.
void record(std::string const& entry)
{
    QStringList journal = qApp->property("kivtest.journal").toStringList();
    journal.append(QString::fromStdString(entry));
    qApp->setProperty("kivtest.journal", journal);
}

// A missing map or a missing id ends as an empty string. The map is looked up on each call, so a
// test can change an icon after the tool or key was made.
QString iconOf(std::string const& id)
{
    return qApp->property("kivtest.icons").toMap().value(QString::fromStdString(id)).toString();
}

// Takes no input: the mouse handlers are empty and key and wheel events are reported as not
// handled. Only activation and deactivation leave a trace in the journal.
class RecordingTool : public AbstractTool
{
public:
    explicit RecordingTool(std::string id) : toolId(std::move(id)) {}

    std::string id() const override { return toolId; }
    QString iconPath() const override { return iconOf(toolId); }
    QString text() const override { return QStringLiteral("Tool ") + QString::fromStdString(toolId); }
    std::vector<unsigned int> keys() const override { return {}; }
    void activate() override { record(toolId + ".activate"); }
    void deactivate() override { record(toolId + ".deactivate"); }
    void mousePressEvent(DocumentView*, QMouseEvent*) override {}
    void mouseReleaseEvent(DocumentView*, QMouseEvent*) override {}
    void mouseMoveEvent(DocumentView*, QMouseEvent*) override {}
    void mouseDoubleClickEvent(DocumentView*, QMouseEvent*) override {}
    void cursor(QCursor&) override {}
    bool keyChanged(bool, unsigned int) override { return false; }
    bool wheelEvent(DocumentView*, QWheelEvent*) override { return false; }
    bool isBusy() const override { return false; }
    bool isCheckable() const override { return true; }

private:
    std::string toolId;
};

// Stores its cell and span as they are set, without checking them. The spans are 0, not 1, until
// someone sets them.
class RecordingKey : public AbstractKey
{
public:
    RecordingKey(std::string id, std::string group) : keyId(std::move(id)), keyGroup(std::move(group)) {}

    std::string id() const override { return keyId; }
    std::string group() const override { return keyGroup; }
    QString iconPath() const override { return iconOf(keyId); }
    QString text() const override { return QStringLiteral("Key ") + QString::fromStdString(keyId); }
    unsigned short row() const override { return cellRow; }
    unsigned short column() const override { return cellColumn; }
    void setRow(unsigned short row) override { cellRow = row; }
    void setColumn(unsigned short column) override { cellColumn = column; }
    unsigned short rowSpan() const override { return spanRows; }
    unsigned short columnSpan() const override { return spanColumns; }
    void setRowSpan(unsigned short span) override { spanRows = span; }
    void setColumnSpan(unsigned short span) override { spanColumns = span; }
    std::vector<unsigned int> keys() const override
    {
        // A missing entry converts to 0 with ok set to false, so the key reports no shortcut at
        // all instead of one with code 0. An entry of 65 for this id gives the list {65}.
        bool ok = false;
        const unsigned int code =
            qApp->property("kivtest.shortcuts").toMap().value(QString::fromStdString(keyId)).toUInt(&ok);
        return ok ? std::vector<unsigned int>{code} : std::vector<unsigned int>{};
    }
    void activate() override { record(keyId + ".activate"); }
    void deactivate() override { record(keyId + ".deactivate"); }
    void trigger() override { record(keyId + ".trigger"); }
    bool keyChanged(bool, unsigned int) override { return false; }

private:
    std::string keyId;
    std::string keyGroup;
    unsigned short cellRow = 0;
    unsigned short cellColumn = 0;
    unsigned short spanRows = 0;
    unsigned short spanColumns = 0;
};

class RecordingToolFactory : public ToolFactory
{
public:
    boost::shared_ptr<AbstractTool> create(std::string const& id) override
    {
        // Recorded before the id is checked, so a refused request shows up in the journal too.
        record("create:" + id);
        // This one id is refused with a null pointer, which gives the tests a tool that cannot be
        // made.
        if (id == "unknown")
            return {};
        return boost::shared_ptr<AbstractTool>(new RecordingTool(id));
    }
};

// The group is handed to the key but left out of the journal, so requests for one id in two groups
// leave the same entry twice.
class RecordingKeyFactory : public KeyFactory
{
public:
    boost::shared_ptr<AbstractKey> create(std::string const& id, std::string const& group) override
    {
        record("create:" + id);
        if (id == "unknown")
            return {};
        return boost::shared_ptr<AbstractKey>(new RecordingKey(id, group));
    }
};

} // namespace

// C linkage keeps the entry's name unmangled, so it can be looked up by name at run time. The
// factory is a local static: it is made on the first call, and later calls return the same object.
// The caller must not delete it, nor use it once the library is unloaded.
extern "C" Q_DECL_EXPORT QObject* KIV_PLUGIN_ENTRY()
{
#if defined(KIV_PLUGIN_TOOLS)
    static RecordingToolFactory factory;
#else
    // Chosen whenever KIV_PLUGIN_TOOLS is not defined, even if KIV_PLUGIN_KEYS is missing as well.
    static RecordingKeyFactory factory;
#endif
    return &factory;
}
