#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <typeinfo>

#include "Exception.h"
#include "ExceptionInfo.h"

namespace outer::inner {
struct EDeepError : std::runtime_error {
    EDeepError() : std::runtime_error("deep") {}
};
}  // namespace outer::inner

template <typename T>
struct TWrapped : std::exception {};

TEST(ExceptionInfo, StandardAndNestedClassesReadAsWritten) {
    EXPECT_EQ(ReadableTypeName(typeid(std::bad_alloc).name()), "std::bad_alloc");
    EXPECT_EQ(ReadableTypeName(typeid(std::out_of_range).name()), "std::out_of_range");
    EXPECT_EQ(ReadableTypeName(typeid(outer::inner::EDeepError).name()),
              "outer::inner::EDeepError");
    EXPECT_EQ(ReadableTypeName(typeid(Exception).name()), "Exception");
}

TEST(ExceptionInfo, BuiltInTypesAndPointersReadAsTheLibraryWritesThem) {
    EXPECT_EQ(ReadableTypeName(typeid(int).name()), "int");
    EXPECT_EQ(ReadableTypeName(typeid(unsigned long long).name()), "unsigned long long");
    EXPECT_EQ(ReadableTypeName(typeid(const char*).name()), "char const*");
    EXPECT_EQ(ReadableTypeName(typeid(std::bad_alloc*).name()), "std::bad_alloc*");
}

TEST(ExceptionInfo, NamesItCannotReadStayAsTheyAre) {
    const char* templated = typeid(TWrapped<int>).name();
    EXPECT_EQ(ReadableTypeName(templated), templated);
    for (const char* broken :
         {"", "N", "St", "P", "9short", "N3abc", "3abcX", "N3abc4defX", "iX", "z"}) {
        EXPECT_EQ(ReadableTypeName(broken), broken) << broken;
    }
}

TEST(ExceptionInfo, DescribesStandardExceptionsByTypeAndWhat) {
    const TExceptionInfo info =
        DescribeException(std::make_exception_ptr(outer::inner::EDeepError()));
    EXPECT_EQ(info.ClassName, "outer::inner::EDeepError");
    EXPECT_EQ(info.Message, u"deep");
}
