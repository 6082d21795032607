#pragma once
// HttpClient on libcurl: one easy handle per client, kept for the client's life, driven through a
// multi handle of its own so that a stop is seen between short waits as well as by curl's progress
// callback.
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
    void* multi_;   // CURLM*
};

HttpClientFactory curlHttpClientFactory();
