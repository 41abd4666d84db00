/*
 * Keeps the settings screen's AI service fields in step with the stored user configuration and the
 * keyring. The plain fields are written through updateUserConfig and then published. The key goes
 * through a queue of KeyOperation entries: runNextKeyOperation starts one keyring call at a time,
 * and finishKeyOperation ends it and starts the next. m_keyTicket rises on every edit and every
 * load, so only the newest read may fill the field, and a result is shown only while its account
 * is still the chosen service's.
 */
#include "ViewModels/AIServiceSettingsViewModel.h"

#include "Platform/AppError.h"
#include "Platform/Outcome.h"
#include "Platform/Published.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"

AIServiceSettingsViewModel::AIServiceSettingsViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{
    // The constructor reads the stored record at once, so both pointers are needed here; the key
    // itself is not read until load().
    Q_ASSERT(m_dependencies.store && m_dependencies.keychain);
    show(m_dependencies.store->storedUserConfig());
}

AIServiceSettingsViewModel::~AIServiceSettingsViewModel() = default;

QString AIServiceSettingsViewModel::keyAccount() const
{
    return keychainAccount(m_serviceType);
}

void AIServiceSettingsViewModel::show(const UserConfig &config)
{
    // Any type other than custom is shown as openAI without being written back; only load() stores
    // that change.
    const AIServiceType type =
        config.aiServiceType == AIServiceType::custom ? AIServiceType::custom : AIServiceType::openAI;
    publish(this, m_serviceType, type, &AIServiceSettingsViewModel::serviceTypeChanged);
    // No stored base URL shows as the empty text, which setBaseURL turns back into none.
    publish(this, m_baseURL, config.customAPIBaseURL.value_or(QString()), &AIServiceSettingsViewModel::baseURLChanged);
    publish(this, m_model, config.defaultModel, &AIServiceSettingsViewModel::modelChanged);
}

void AIServiceSettingsViewModel::load()
{
    UserConfig config = m_dependencies.store->storedUserConfig();
    // The screen offers only these two; the stored record says what it shows.
    if (config.aiServiceType != AIServiceType::openAI && config.aiServiceType != AIServiceType::custom)
        config = m_dependencies.store->updateUserConfig(
            [](UserConfig &stored) { stored.aiServiceType = AIServiceType::openAI; });
    show(config);
    loadKey();
}

void AIServiceSettingsViewModel::setServiceType(AIServiceType type)
{
    // Choosing the type already shown writes nothing and keeps the key field and its error as they
    // are.
    if (type == m_serviceType)
        return;
    m_dependencies.store->updateUserConfig([type](UserConfig &stored) { stored.aiServiceType = type; });
    publish(this, m_serviceType, type, &AIServiceSettingsViewModel::serviceTypeChanged);
    // The other service's key shows once read; never the previous service's meanwhile.
    setApiKeyValue(QString());
    setKeyError(std::nullopt);
    // Runs after the publish above, so keyAccount() already names the new service's account.
    loadKey();
}

void AIServiceSettingsViewModel::setBaseURL(const QString &text)
{
    // Only the exact empty text means none: a text of one space is stored as that space.
    const std::optional<QString> url = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    m_dependencies.store->updateUserConfig([&url](UserConfig &stored) { stored.customAPIBaseURL = url; });
    publish(this, m_baseURL, text, &AIServiceSettingsViewModel::baseURLChanged);
}

void AIServiceSettingsViewModel::setModel(const QString &text)
{
    m_dependencies.store->updateUserConfig([&text](UserConfig &stored) { stored.defaultModel = text; });
    publish(this, m_model, text, &AIServiceSettingsViewModel::modelChanged);
}

void AIServiceSettingsViewModel::setAPIKey(const QString &text)
{
    // A read still on its way must not replace what the user typed.
    ++m_keyTicket;
    setApiKeyValue(text);
    using Kind = KeyOperation::Kind;
    // An empty field queues a remove rather than a store of the empty text; either way the
    // operation carries the ticket just taken.
    enqueue({text.isEmpty() ? Kind::remove : Kind::store, keyAccount(), text, m_keyTicket});
}

void AIServiceSettingsViewModel::loadKey()
{
    // Pre-increment: this load gets a fresh ticket, so the answer of any earlier load is dropped
    // when it arrives.
    enqueue({KeyOperation::Kind::load, keyAccount(), QString(), ++m_keyTicket});
}

void AIServiceSettingsViewModel::enqueue(KeyOperation operation)
{
    // Keystrokes for one account waiting behind a running call: only the newest text counts.
    if (operation.kind != KeyOperation::Kind::load && !m_keyQueue.isEmpty()) {
        // Only the queue's tail is checked, because the running call was already taken out.
        // Example: while "a" is being stored, the queue holds store "ab"; typing "abc" replaces
        // it, so only "abc" is stored next. A load is never dropped and never drops anything.
        const KeyOperation &last = m_keyQueue.constLast();
        if (last.kind != KeyOperation::Kind::load && last.account == operation.account)
            m_keyQueue.removeLast();
    }
    m_keyQueue.append(std::move(operation));
    runNextKeyOperation();
}

void AIServiceSettingsViewModel::runNextKeyOperation()
{
    // Called after every enqueue and after every finished call; the flag keeps the keyring to one
    // call at a time.
    if (m_keyOperationRunning || m_keyQueue.isEmpty())
        return;
    m_keyOperationRunning = true;
    const KeyOperation operation = m_keyQueue.takeFirst();
    KeychainManager &keychain = *m_dependencies.keychain;
    switch (operation.kind) {
    case KeyOperation::Kind::load:
        // A failed read has an error and no value, and the missing value becomes nullopt; the
        // continuation runs in this object's thread.
        keychain.loadAsync(operation.account).then(this, [this, operation](QFuture<std::optional<QString>> done) {
            const Outcome<std::optional<QString>> outcome = outcomeOf(done);
            finishKeyOperation(operation, outcome.error, outcome.value ? *outcome.value : std::nullopt);
        });
        return;
    case KeyOperation::Kind::store:
        keychain.saveAsync(operation.text, operation.account).then(this, [this, operation](QFuture<void> done) {
            finishKeyOperation(operation, outcomeOf(done).error, std::nullopt);
        });
        return;
    case KeyOperation::Kind::remove:
        keychain.removeAsync(operation.account).then(this, [this, operation](QFuture<void> done) {
            finishKeyOperation(operation, outcomeOf(done).error, std::nullopt);
        });
        return;
    }
}

void AIServiceSettingsViewModel::finishKeyOperation(const KeyOperation &operation, const std::exception_ptr &error,
                                                    const std::optional<QString> &loaded)
{
    // Cleared first so the runNextKeyOperation call at the end can start the next entry.
    m_keyOperationRunning = false;
    const bool isLoad = operation.kind == KeyOperation::Kind::load;
    // What the field shows: the chosen account, and for a read, nothing typed or asked since.
    if (operation.account == keyAccount() && (!isLoad || operation.ticket == m_keyTicket)) {
        // A write for the chosen account sets or clears the error whatever the ticket, since
        // writes are never stale; a write for another account changes nothing shown.
        setKeyError(error ? std::optional<QString>(describeError(error)) : std::nullopt);
        // An unreadable keyring shows no key, and nothing is written back for it.
        if (isLoad)
            setApiKeyValue(error ? QString() : loaded.value_or(QString()));
    }
    // Reached on every path, dropped results included, so the queue never stalls behind a finished
    // call.
    runNextKeyOperation();
}

void AIServiceSettingsViewModel::setApiKeyValue(const QString &key)
{
    publish(this, m_apiKey, key, &AIServiceSettingsViewModel::apiKeyChanged);
}

void AIServiceSettingsViewModel::setKeyError(const std::optional<QString> &error)
{
    publish(this, m_keyError, error, &AIServiceSettingsViewModel::keyErrorChanged);
}
