#include "platform/UpdateServer.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateServerSettings, DefaultsOverridesAndRefusedValues)
{
    testsupport::TempDir dir;
    platform::Registry registry(dir.file("registry.ini"));
    const QString key = QString::fromLatin1(UpdateServer::SettingKey);

    UpdateServer server = UpdateServer::fromRegistry(registry);
    EXPECT_EQ(server.UpdatePath, "/updates31/");
    EXPECT_EQ(server.UpdatePort, 8080);
    EXPECT_EQ(server.updateAddress("/updates31/quillon"), "https://" + server.UpdateHost + ":8080/updates31/quillon");
    server.useStandardPort(true);
    EXPECT_EQ(server.webServiceAddress("/x"), "https://" + server.WebServiceHost + "/x");
    EXPECT_EQ(server.updateAddress("/u"), "https://" + server.UpdateHost + "/u");

    registry.writeString(key, "UpdateHost", "upd.example.org");
    registry.writeString(key, "UpdatePath", "u4");
    registry.writeString(key, "UpdatePort", "9090");
    registry.writeString(key, "WebServiceHost", "evil.example.org/x?");
    registry.writeString(key, "WebServiceScheme", "HTTP");
    registry.writeString(key, "UpdateScheme", "http");
    server = UpdateServer::fromRegistry(registry);
    EXPECT_FALSE(server.WebServiceSecure);
    EXPECT_FALSE(server.UpdateSecure);
    EXPECT_EQ(server.updateAddress(server.UpdatePath + "f"), "http://upd.example.org:9090/u4/f");
    EXPECT_EQ(server.WebServiceHost, UpdateServer().WebServiceHost);
    server.useStandardPort(true);
    server.useStandardPort(false);
    EXPECT_EQ(server.UpdatePort, 9090);

    registry.writeString(key, "UpdatePath", "/../etc/");
    registry.writeString(key, "UpdatePort", "70000");
    server = UpdateServer::fromRegistry(registry);
    EXPECT_EQ(server.UpdatePath, "/updates31/");
    EXPECT_EQ(server.UpdatePort, 8080);
}

}  // namespace
