#pragma once
// An HTTPS server on 127.0.0.1 whose certificate is self-signed, made fresh for each server: a
// client that checks certificates must refuse it. It answers 200 to whoever completes the
// handshake and counts the connections that started one.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/LoopbackListener.h"

class LoopbackTlsServer {
  public:
    LoopbackTlsServer() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // X509_gmtime_adj offsets are in seconds: the certificate is valid from 60 s before now
        // until an hour after now.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer set to the subject name and, below, signed with the certificate's own key: this
        // is what makes it self-signed.
        X509_set_issuer_name(cert_, name);
        X509_sign(cert_, key_, EVP_sha256());
        context_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context_, cert_);
        SSL_CTX_use_PrivateKey(context_, key_);

        listener_ = bindLoopback(port_, 16);
        thread_ = std::thread([this] { serveLoop(); });
    }
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;
    ~LoopbackTlsServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
        SSL_CTX_free(context_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }

    // scheme is written as given, so that its letter case reaches the client unchanged.
    std::string url(const std::string& scheme = "https://", const std::string& path = "/") const {
        return scheme + "127.0.0.1:" + std::to_string(port_) + path;
    }
    int handshakesStarted() const { return started_; }
    int answered() const { return answered_; }

  private:
    void serveLoop() {
        // Polling with a 20 ms timeout rechecks stopping_ between waits, so the destructor's join
        // waits at most that long plus any connection being served.
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            // A 5 s receive timeout applies to the peek and the TLS reads, so a client that
            // connects and never sends cannot hold the single serving thread indefinitely.
            timeval limit{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            unsigned char first = 0;
            // A TLS handshake record begins with 0x16.
            if (::recv(fd, &first, 1, MSG_PEEK) == 1 && first == 0x16) ++started_;
            SSL* ssl = SSL_new(context_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                char buffer[4096];
                // The request is read once and not parsed; the reply is the same for every
                // request.
                SSL_read(ssl, buffer, sizeof buffer);
                const char reply[] =
                    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                // sizeof reply − 1 leaves out the string's terminating NUL.
                SSL_write(ssl, reply, sizeof reply - 1);
                // Counted once the write has been attempted, whatever SSL_write returned.
                ++answered_;
                SSL_shutdown(ssl);
            }
            // Clears OpenSSL's per-thread error queue so that errors from a failed handshake do
            // not carry over to the next connection.
            ERR_clear_error();
            SSL_free(ssl);
            ::close(fd);
        }
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> started_{0};
    std::atomic<int> answered_{0};
    std::thread thread_;
};
