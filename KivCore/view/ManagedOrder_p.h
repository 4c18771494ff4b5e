#pragma once

// The bookkeeping that the tool manager and the keypad manager share: a list in
// selection order (front selected), a table by the size of the key set, larger
// sets first, and the element currently held by its keys.

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <utility>

namespace KivSystem {
namespace Private {

template <class T>
using OrderList = std::list<boost::shared_ptr<T>>;

template <class T>
using KeyedTable = std::multimap<unsigned int, boost::shared_ptr<T>, std::greater<unsigned int>>;

// The first element with the id in the list, then in the table.
template <class T>
boost::shared_ptr<T> findById(OrderList<T> const& order, KeyedTable<T> const& keyed, std::string const& id)
{
    for (auto const& element : order) {
        if (element->id() == id)
            return element;
    }
    for (auto const& entry : keyed) {
        if (entry.second->id() == id)
            return entry.second;
    }
    return boost::shared_ptr<T>();
}

// Appends the element, taking it out first when known (the selected one is
// deactivated), and enters its key set. Each call enters the set once more.
template <class T>
void appendToOrder(OrderList<T>& order, KeyedTable<T>& keyed, boost::shared_ptr<T> const& element)
{
    auto known = std::find(order.begin(), order.end(), element);
    if (known != order.end()) {
        if (known == order.begin())
            element->deactivate();
        order.erase(known);
    }
    // The first element becomes the selected one without being activated.
    order.push_back(element);
    const auto keys = element->keys();
    if (!keys.empty())
        keyed.insert(std::make_pair(static_cast<unsigned int>(keys.size()), element));
}

// Takes the element out everywhere. Removing the selected element activates
// the next one; the held element is dropped without deactivation. `changed` is
// told of the new front whenever it becomes the active element.
template <class T, class Changed>
void removeFromOrder(OrderList<T>& order, KeyedTable<T>& keyed, boost::shared_ptr<T>& held,
                     boost::shared_ptr<T> const& element, Changed changed)
{
    if (!order.empty() && order.front() == element) {
        order.pop_front();
        element->deactivate();
        if (!order.empty()) {
            order.front()->activate();
            if (!held)
                changed(*order.front());
        }
    } else {
        order.remove(element);
    }
    for (auto entry = keyed.begin(); entry != keyed.end();) {
        if (entry->second == element)
            entry = keyed.erase(entry);
        else
            ++entry;
    }
    if (held && held == element) {
        held.reset();
        if (!order.empty())
            changed(*order.front());
    }
}

} // namespace Private
} // namespace KivSystem
