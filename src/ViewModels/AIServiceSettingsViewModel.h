#pragma once

#include "Models/UserConfig.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class KeychainManager;
class UserDefaultsManager;

// What the settings screen edits of the AI service: the service, its base URL and model in
// the stored configuration, and the key in the keyring item of the chosen service.
//
// Each edit reads the stored record, changes its one field and stores it, so another
// window's edits stay. The keyring is reached off the GUI thread, one call at a time in the
// order asked: the texts typed for one account collapse into the newest. Only the user's
// edits write to the keyring; loading a key never stores or removes one. A keyring failure
// becomes keyError(), and the key never goes anywhere else.
class AIServiceSettingsViewModel : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        // Both required; they must outlive the view model.
        UserDefaultsManager *store = nullptr;
        KeychainManager *keychain = nullptr;
    };

    explicit AIServiceSettingsViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~AIServiceSettingsViewModel() override;

    // ---- Published state --------------------------------------------------------------
    // openAI or custom: a stored claude or qwen is shown (and stored, on load) as openAI.
    AIServiceType serviceType() const { return m_serviceType; }
    // The stored base URL, or the empty text when none is stored.
    const QString &baseURL() const { return m_baseURL; }
    const QString &model() const { return m_model; }
    // The key of the chosen service as the keyring holds it, or as typed since.
    const QString &apiKey() const { return m_apiKey; }
    // Why the keyring could not be read or written; none after its next success.
    const std::optional<QString> &keyError() const { return m_keyError; }

    // The keyring account of the chosen service.
    QString keyAccount() const;

    // ---- Operations (GUI thread) ----------------------------------------------------------
    // Reads the stored configuration (storing a claude or qwen as openAI) and the chosen
    // service's key; the screen calls it each time it comes into view.
    void load();
    void setServiceType(AIServiceType type);
    // The empty text stores no base URL; any other text is stored as typed.
    void setBaseURL(const QString &text);
    void setModel(const QString &text);
    // The user's edit of the key field: a text is stored, the empty text removes the item.
    void setAPIKey(const QString &text);

signals:
    void serviceTypeChanged();
    void baseURLChanged();
    void modelChanged();
    void apiKeyChanged();
    void keyErrorChanged();

private:
    struct KeyOperation
    {
        enum class Kind { load, store, remove };
        Kind kind;
        QString account;
        QString text;
        // A load's answer is shown only while no edit or other load came after it.
        quint64 ticket = 0;
    };

    void show(const UserConfig &config);
    void loadKey();
    void enqueue(KeyOperation operation);
    void runNextKeyOperation();
    void finishKeyOperation(const KeyOperation &operation, const std::exception_ptr &error,
                            const std::optional<QString> &loaded);
    void setApiKeyValue(const QString &key);
    void setKeyError(const std::optional<QString> &error);

    Dependencies m_dependencies;
    AIServiceType m_serviceType = AIServiceType::openAI;
    QString m_baseURL;
    QString m_model;
    QString m_apiKey;
    std::optional<QString> m_keyError;

    QList<KeyOperation> m_keyQueue;
    bool m_keyOperationRunning = false;
    quint64 m_keyTicket = 0;
};
