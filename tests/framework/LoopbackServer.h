#pragma once
// Loopback servers for the HTTP tests: bound to 127.0.0.1 only, on a free port.
//   LoopbackServer: cpp-httplib in a background thread, recording every request.
//   SilentHost:     a socket that listens and never answers (the kernel completes the
//                   connection, nothing ever reads or replies).
//   TlsServer:      cpp-httplib over TLS with a freshly made self-signed certificate.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "engine/Task.h"
#include "engine/testing/Harness.h"

namespace loopback {

struct Recorded {
    std::string method, path, query, body;
    std::multimap<std::string, std::string> headers;  // as sent (httplib's own REMOTE_*/LOCAL_* removed)
};

template <class ServerT>
class BasicServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    template <class... Args>
    explicit BasicServer(Args&&... args) : server_(std::forward<Args>(args)...) {
        auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            Handler h;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = routes_.find(req.path);
                if (it != routes_.end()) h = it->second;
            }
            if (h) h(req, res);
            else res.status = 404;
        };
        server_.Get(".*", dispatch);
        server_.Post(".*", dispatch);
    }
    ~BasicServer() { Stop(); }

    // Answers `path` (GET and POST) with the handler's reply (routes may be added while the
    // server runs); every request is recorded, unknown paths get 404.
    void Answer(const std::string& path, Handler handler) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(handler);
    }
    void AnswerText(const std::string& path, std::string body, int status = 200, std::string type = "text/plain") {
        Answer(path, [body, status, type](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, type.c_str());
        });
    }
    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server that has entered its accept loop.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<Recorded> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Record(const httplib::Request& req) {
        Recorded r{req.method, req.path, {}, req.body, {}};
        for (auto& [k, v] : req.headers)
            if (k != "REMOTE_ADDR" && k != "REMOTE_PORT" && k != "LOCAL_ADDR" && k != "LOCAL_PORT")
                r.headers.emplace(k, v);
        for (auto& [k, v] : req.params) r.query += (r.query.empty() ? "" : "&") + k + "=" + v;
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(std::move(r));
    }

    ServerT server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::vector<Recorded> requests_;
};

using LoopbackServer = BasicServer<httplib::Server>;

class SilentHost {
public:
    SilentHost() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentHost() { ::close(fd_); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A self-signed certificate for 127.0.0.1, written as PEM files into a temporary folder.
class SelfSignedCertificate {
public:
    SelfSignedCertificate() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        certFile = folder_.path() / "cert.pem";
        keyFile = folder_.path() / "key.pem";
        FILE* c = std::fopen(certFile.c_str(), "w");
        PEM_write_X509(c, cert);
        std::fclose(c);
        FILE* k = std::fopen(keyFile.c_str(), "w");
        PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(k);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    std::filesystem::path certFile, keyFile;

private:
    engine::testing::TempFolder folder_;
};

class TlsServer : public BasicServer<httplib::SSLServer> {
public:
    explicit TlsServer(const SelfSignedCertificate& c)
        : BasicServer<httplib::SSLServer>(c.certFile.c_str(), c.keyFile.c_str()) {}
};

// Steps frames until the task completes, yielding a little real time between frames so that a
// server thread can answer; false when `maxFrames` ran out.
template <class T>
bool StepUntilDone(engine::testing::TestWorld& t, const engine::Task<T>& task, int maxFrames = 240) {
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
        t.Step();
        if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return task.IsCompleted();
}
inline bool StepUntil(engine::testing::TestWorld& t, const std::function<bool()>& done, int maxFrames = 240) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        t.Step();
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace loopback
