/*
 * Keeps the task-to-factory registry in a function-local static hash keyed by the task's integer
 * value, created on first use. create runs the factory found, or gives null.
 */
#include "TaskScreens.h"

#include <QHash>

namespace TaskScreens {
namespace {

QHash<int, Factory>& factories() {
    static QHash<int, Factory> registry;
    return registry;
}

} // namespace

void registerFactory(Task task, Factory factory) {
    // An empty factory removes the entry instead, so create never calls an empty std::function.
    if (factory)
        factories().insert(int(task), std::move(factory));
    else
        factories().remove(int(task));
}

void unregisterScreen(Task task) {
    factories().remove(int(task));
}

bool isRegistered(Task task) {
    return factories().contains(int(task));
}

void clear() {
    factories().clear();
}

std::unique_ptr<QDialog> create(Task task, const Context& context) {
    const auto it = factories().constFind(int(task));
    if (it == factories().constEnd())
        return nullptr;
    return (*it)(context);
}

} // namespace TaskScreens
