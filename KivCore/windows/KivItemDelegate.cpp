/*
 * Lets a program swap the delegate class its views use: create() asks the registered factory and
 * falls back to a plain delegate when that is empty.
 */
#include "KivCore/windows/KivItemDelegate.h"

namespace KivSystem {

namespace {

KivItemDelegate::Factory& registeredFactory()
{
    // Built on the first call, so registering works even from another file's static initialisers,
    // whatever order they run in.
    static KivItemDelegate::Factory factory;
    return factory;
}

} // namespace

// A plain styled delegate: it shows measures as their models give them.
class KivItemDelegate::DefaultImplementation : public KivItemDelegate
{
public:
    explicit DefaultImplementation(QObject* parent) : KivItemDelegate(parent) {}

    void setDisplayOptions(KivLocale::Options) override {}
};

KivItemDelegate::KivItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

KivItemDelegate::~KivItemDelegate() = default;

KivItemDelegate* KivItemDelegate::create(QObject* parent)
{
    Factory const& factory = registeredFactory();
    if (factory)
        return factory(parent);
    return new DefaultImplementation(parent);
}

void KivItemDelegate::registerImplementation(Factory factory)
{
    registeredFactory() = std::move(factory);
}

} // namespace KivSystem
