#pragma once
// HttpClient on libcurl: one easy handle per client, kept for the client's life.
#include "platform/HttpClient.h"

class CurlHttpClient : public HttpClient {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    int probeStatus(const std::string& address, std::chrono::milliseconds wait) override;

  private:
    void* handle_;  // CURL*
};

HttpClientFactory curlHttpClientFactory();
