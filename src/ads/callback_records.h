#pragma once

#include <optional>
#include <string>

#include "platform/reflect/type_info.h"

namespace fps {

/// An ad reply from the native side. Fields missing from the reply text stay absent.
struct CallBackJson {
    std::optional<std::string> type;   ///< the native side's name for the reply; only logged
    std::optional<std::string> param;  ///< placement number as decimal text: the table key
    std::optional<std::string> msg;    ///< free text; only logged

    static void Describe(Builder<CallBackJson>& record) {
        record.Field("type", &CallBackJson::type)
            .Field("param", &CallBackJson::param)
            .Field("msg", &CallBackJson::msg);
    }
};

/// Same shape as CallBackJson; no handler reads it.
struct callBackInfo {
    std::optional<std::string> type;
    std::optional<std::string> param;
    std::optional<std::string> msg;

    static void Describe(Builder<callBackInfo>& record) {
        record.Field("type", &callBackInfo::type)
            .Field("param", &callBackInfo::param)
            .Field("msg", &callBackInfo::msg);
    }
};

/// A payment reply; only logged.
struct payCallBackInfo {
    std::optional<std::string> param;
    std::optional<std::string> msg;

    static void Describe(Builder<payCallBackInfo>& record) {
        record.Field("param", &payCallBackInfo::param).Field("msg", &payCallBackInfo::msg);
    }
};

/// A login or real-name reply; the game has no handler that reads it.
struct loginOrRealNameCallBackInfo {
    std::optional<std::string> code;  ///< one of the callBcakState codes, as decimal text
    std::optional<std::string> msg;

    static void Describe(Builder<loginOrRealNameCallBackInfo>& record) {
        record.Field("code", &loginOrRealNameCallBackInfo::code)
            .Field("msg", &loginOrRealNameCallBackInfo::msg);
    }
};

/// Status codes of the native side's set-up, login and real-name results.
struct callBcakState {
    static inline int CODE_INIT_SDK_ACTIVITY_SUCCESS = 101;
    static inline int CODE_INIT_SDK_ACTIVITY_FAILED = 110;
    static inline int CODE_LOGIN_SUCCESS = 301;
    static inline int CODE_LOGIN_FAILED = 310;
    static inline int CODE_LOGIN_CANCEL = 320;
    static inline int CODE_VERIFIED_SUCCESS_18_TO_MAX = 401;
    static inline int CODE_VERIFIED_SUCCESS_16_TO_18 = 402;
    static inline int CODE_VERIFIED_SUCCESS_0_TO_16 = 403;
    static inline int CODE_VERIFIED_FAILED_RESUME_GAME = 410;
    static inline int CODE_VERIFIED_FAILED_STOP_GAME = 411;
};

/// An analytics event kind: an integer with no named values; rows match on the integer alone.
enum class TDDataType : int {};

/// One row of the analytics table: the event id the analytics service knows for a kind.
struct TDDataItem {
    TDDataType type{};
    std::string evtId;

    static void Describe(Builder<TDDataItem>& record) {
        record.Field("type", &TDDataItem::type).Field("evtId", &TDDataItem::evtId);
    }
};

}  // namespace fps
