// The loopback server of LoopbackHttpServer.h behind TLS, with a certificate of
// its own made at start (self-signed, a P-256 key, valid for the names given,
// such as "IP:127.0.0.1"). Its PEM file can be handed to the client as the only
// trusted authority, so a test meets both a server the client trusts and one it
// must refuse.
#pragma once

#include "online/LoopbackHttpServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <sys/time.h>

#include <cstdio>
#include <memory>
#include <string>

class LoopbackHttpsServer {
public:
    // altNames: the subjectAltName value, e.g. "IP:127.0.0.1" or "DNS:elsewhere.invalid".
    LoopbackHttpsServer(const std::string& certificateFile, const std::string& altNames = "IP:127.0.0.1")
        : m_context(MakeContext(certificateFile, altNames)),
          m_server([this](int fd) -> std::unique_ptr<LoopbackHttpServer::Channel> {
              // Called on the server thread for each accepted connection, so the TLS handshake in
              // TlsChannel's constructor runs there too, and a client that stalls in the handshake
              // holds up later connections until the 5 s receive limit ends it.
              return std::make_unique<TlsChannel>(fd, m_context.get());
          })
    {
    }

    // MakeContext returns null on any failure; every channel then reports not ready, so
    // connections are closed without a reply.
    bool Running() const { return m_context != nullptr && m_server.Running(); }
    LoopbackHttpServer& Http() { return m_server; }
    std::string Address() const { return m_server.Address("https"); }

private:
    struct ContextFree {
        void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
    };

    class TlsChannel : public LoopbackHttpServer::Channel {
    public:
        TlsChannel(int fd, SSL_CTX* context) : Channel(fd)
        {
            // A client that stops half way must not hold the server for ever.
            timeval limit{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            // With no context, m_ready stays false and Serve closes the connection without calling
            // Handle.
            if (context == nullptr)
                return;
            m_ssl = SSL_new(context);
            if (m_ssl != nullptr && SSL_set_fd(m_ssl, fd) == 1)
                m_ready = SSL_accept(m_ssl) == 1;
        }
        ~TlsChannel() override
        {
            if (m_ssl != nullptr)
                SSL_free(m_ssl);
        }
        bool Ready() override { return m_ready; }
        ssize_t Read(char* buffer, size_t size) override
        {
            // End of stream, errors and the SO_RCVTIMEO timeout all become -1, which ends Handle's
            // read loops through their n <= 0 checks.
            const int n = SSL_read(m_ssl, buffer, static_cast<int>(size));
            return n > 0 ? n : -1;
        }
        ssize_t Write(const char* data, size_t size) override
        {
            const int n = SSL_write(m_ssl, data, static_cast<int>(size));
            return n > 0 ? n : -1;
        }
        // Decrypted bytes can sit inside the SSL object while the socket has nothing left to poll,
        // so WaitReadable would otherwise wait up to 5 s for data already here.
        bool HasBuffered() const override { return SSL_pending(m_ssl) > 0; }
        void EndWriting() override
        {
            // Sends the TLS close_notify before the TCP half-close, so the client sees a proper
            // TLS end of stream; Handle then drains what the client still sends.
            SSL_shutdown(m_ssl);
            Channel::EndWriting();
        }
        // False stops Handle from treating a first byte of 0x16 in the decrypted request as a TLS
        // ClientHello.
        bool Plain() const override { return false; }

    private:
        SSL* m_ssl = nullptr;
        bool m_ready = false;
    };

    static SSL_CTX* MakeContext(const std::string& certificateFile, const std::string& altNames)
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        SSL_CTX* context = nullptr;
        bool ok = key != nullptr && cert != nullptr;
        if (ok) {
            // Value 2 means an X.509 version 3 certificate, which extensions require.
            X509_set_version(cert, 2);
            ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
            // The start is set an hour back to tolerate clock differences, and the certificate
            // lasts one day.
            X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
            X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
            X509_set_pubkey(cert, key);
            X509_NAME* name = X509_get_subject_name(cert);
            X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>("receipts test server"), -1, -1, 0);
            // Issuer equal to subject makes the certificate self-signed.
            X509_set_issuer_name(cert, name);
            X509V3_CTX v3;
            X509V3_set_ctx_nodb(&v3);
            X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
            // CA:TRUE lets this certificate act as its own authority when the client is given the
            // PEM file as its only trusted one.
            for (const auto& [nid, value] : {std::pair<int, std::string>{NID_subject_alt_name, altNames},
                                             {NID_basic_constraints, "critical,CA:TRUE"}}) {
                X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value.c_str());
                // Once ok is false, later extensions are still built and freed but not added.
                ok = ok && ext != nullptr && X509_add_ext(cert, ext, -1) == 1;
                X509_EXTENSION_free(ext);
            }
            ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
        }
        if (ok) {
            std::FILE* f = std::fopen(certificateFile.c_str(), "w");
            ok = f != nullptr && PEM_write_X509(f, cert) == 1;
            if (f != nullptr)
                ok = std::fclose(f) == 0 && ok;
        }
        if (ok) {
            context = SSL_CTX_new(TLS_server_method());
            ok = context != nullptr && SSL_CTX_use_certificate(context, cert) == 1 &&
                 SSL_CTX_use_PrivateKey(context, key) == 1;
        }
        if (!ok && context != nullptr) {
            SSL_CTX_free(context);
            context = nullptr;
        }
        // The context holds its own references to the certificate and key, so freeing the local
        // ones here leaves it usable.
        X509_free(cert);
        EVP_PKEY_free(key);
        return context;
    }

    // Declared before m_server, so the context exists when the server thread starts and is freed
    // only after m_server's destructor has joined that thread.
    std::unique_ptr<SSL_CTX, ContextFree> m_context;
    LoopbackHttpServer m_server;
};
