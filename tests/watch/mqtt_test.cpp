#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "tools/ctl/watch/mqtt_messages.h"
#include "tools/ctl/watch/mqtt_url.h"

namespace pelta::watch {
namespace {

TEST(MqttTexts, portsBecomeSafeTopicsAndUrlsAreReadOrRefused) {
    EXPECT_EQ(TopicSafePort("COM 7"), "com7");
    EXPECT_EQ(TopicSafePort("tcp://10.0.0.5:4001"), "tcp_10_0_0_5_4001");
    EXPECT_EQ(TopicSafePort("#+/"), "port");

    const struct {
        const char* url;
        const char* host;  // nullptr: refused
        int port;
        const char* user;
    } cases[] = {
        {"mqtt://ha@10.0.0.2:1884", "10.0.0.2", 1884, "ha"},
        {"mqtt://[::1]:1885", "::1", 1885, ""},
        {"mqtt://ha:secret@10.0.0.2", nullptr, 0, ""},
        {"mqtt://10.0.0.2/topic", nullptr, 0, ""},
        {"mqtt://10.0.0.2:99999", nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        const MqttTarget target = ParseMqttUrl(c.url);
        EXPECT_EQ(target.error.isEmpty(), c.host != nullptr) << c.url;
        if (c.host != nullptr) {
            EXPECT_EQ(target.host, c.host) << c.url;
            EXPECT_EQ(target.port, c.port) << c.url;
            EXPECT_EQ(target.user, c.user) << c.url;
        }
    }
    QTemporaryDir dir;
    QFile file(dir.filePath("password"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("s3cret\r\nsecond line\n");
    file.close();
    MqttTarget target = ParseMqttUrl("mqtt://ha@h");
    ReadMqttPassword(file.fileName(), target);
    EXPECT_EQ(target.password, "s3cret");
    ReadMqttPassword(dir.filePath("missing"), target);
    EXPECT_FALSE(target.error.isEmpty());
}

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}

// Debian's mosquitto on 127.0.0.1, without persistence: a restart forgets retained messages.
class Broker {
  public:
    Broker() : port_(FreePort()) {
        QFile conf(dir_.filePath("mosquitto.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\n"
                                  "persistence false\n")
                       .arg(port_)
                       .toUtf8());
    }
    ~Broker() { Stop(); }
    int port() const { return port_; }

    bool Start() {
        process_.start(QStandardPaths::findExecutable("mosquitto", {"/usr/sbin", "/usr/bin"}),
                       {"-c", dir_.filePath("mosquitto.conf")});
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(50)) {
            if (Accepts(port_)) {
                return true;
            }
        }
        return false;
    }
    void Stop() {
        process_.terminate();
        process_.waitForFinished(20000);
    }

    QStringList Peer() const { return {"-h", "127.0.0.1", "-p", QString::number(port_)}; }
    // The payload of the first message on `topic` (a retained one at once), waiting up to
    // `seconds`.
    QString ReceiveOne(const QString& topic, int seconds = 20) {
        QProcess sub;
        sub.start("mosquitto_sub", Peer() << "-C"
                                          << "1"
                                          << "-W" << QString::number(seconds) << "-t" << topic);
        sub.waitForFinished((seconds + 10) * 1000);
        return QString::fromUtf8(sub.readAllStandardOutput()).trimmed();
    }
    // Waits for the retained payload of `topic` to become `payload`.
    bool Becomes(const QString& topic, const QString& payload, int seconds) {
        for (QDeadlineTimer deadline(seconds * 1000); !deadline.hasExpired();
             QThread::msleep(200)) {
            if (ReceiveOne(topic, 2) == payload) {
                return true;
            }
        }
        return false;
    }

  private:
    QTemporaryDir dir_;
    int port_;
    QProcess process_;
};

QJsonObject Json(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

TEST(MqttPublisher, announcesToHomeAssistantPublishesStatesAndSurvivesTheBrokerAndItsOwnDeath) {
    if (QStandardPaths::findExecutable("mosquitto", {"/usr/sbin", "/usr/bin"}).isEmpty() ||
        QStandardPaths::findExecutable("mosquitto_sub").isEmpty()) {
        GTEST_SKIP() << "mosquitto and mosquitto-clients are not installed";
    }
    Broker broker;
    ASSERT_TRUE(broker.Start());
    QProcess probe;
    probe.start(PELTA_MQTT_PROBE, {"127.0.0.1", QString::number(broker.port())});
    ASSERT_TRUE(probe.waitForStarted());

    const struct {
        const char* quantity;
        const char* deviceClass;
        const char* unit;
    } sensors[] = {
        {"indoor_temperature", "temperature", "°C"},
        {"outdoor_temperature", "temperature", "°C"},
        {"indoor_humidity", "humidity", "%"},
        {"outdoor_pressure", "atmospheric_pressure", "mmHg"},
    };
    for (const auto& s : sensors) {
        const QString topic =
            QStringLiteral("homeassistant/sensor/pelta_com7_1/%1/config").arg(s.quantity);
        const QJsonObject config = Json(broker.ReceiveOne(topic));
        EXPECT_EQ(config["device_class"].toString(), s.deviceClass) << s.quantity;
        EXPECT_EQ(config["unit_of_measurement"].toString(), QString::fromUtf8(s.unit));
        EXPECT_EQ(config["state_class"].toString(), "measurement");
        EXPECT_EQ(config["unique_id"].toString(), QStringLiteral("pelta_com7_1_") + s.quantity);
        EXPECT_EQ(config["state_topic"].toString(), "pelta/com7/1/state");
        EXPECT_EQ(config["device"]["name"].toString(), "Пелта COM 7, адрес 1");
        EXPECT_EQ(config["availability"][0]["topic"].toString(), "pelta/com7/availability");
    }
    const QJsonObject state = Json(broker.ReceiveOne("pelta/com7/1/state"));
    EXPECT_EQ(state["indoor_temperature"].toDouble(), 21.5);
    EXPECT_EQ(state["outdoor_pressure"].toDouble(), 750.5);
    EXPECT_EQ(state["indoor_humidity"].toDouble(), 45);
    EXPECT_EQ(broker.ReceiveOne("pelta/com7/2/availability"), "offline");
    EXPECT_EQ(broker.ReceiveOne("pelta/com7/availability"), "online");

    // Home Assistant starting again gets the discovery anew (not merely the retained copy).
    QProcess fresh;
    fresh.start("mosquitto_sub", broker.Peer() << "-R"
                                               << "-C"
                                               << "1"
                                               << "-W"
                                               << "30"
                                               << "-t"
                                               << "homeassistant/sensor/pelta_com7_1/"
                                                  "indoor_humidity/config");
    while (!fresh.waitForFinished(500)) {
        QProcess::execute("mosquitto_pub", broker.Peer() << "-t"
                                                         << "homeassistant/status"
                                                         << "-m"
                                                         << "online");
    }
    EXPECT_TRUE(fresh.readAllStandardOutput().contains("humidity"));

    // A restarted broker holds nothing; the publisher comes back and says it all again.
    broker.Stop();
    ASSERT_TRUE(broker.Start());
    EXPECT_TRUE(broker.Becomes("pelta/com7/availability", "online", 60));
    EXPECT_EQ(Json(broker.ReceiveOne(
                  "homeassistant/sensor/pelta_com7_1/outdoor_pressure/config"))["device_class"]
                  .toString(),
              "atmospheric_pressure");

    probe.kill();
    probe.waitForFinished(20000);
    EXPECT_TRUE(broker.Becomes("pelta/com7/availability", "offline", 60));
    EXPECT_EQ(probe.readAllStandardOutput(), "") << "Publish held its caller over a second";
}

}  // namespace
}  // namespace pelta::watch
