/*
 * Generates the vertices, indices and bounds of the built-in shapes on the CPU. BuildMesh picks a
 * recipe for the kind and feeds one Builder: rectangles go through Face, round shapes through
 * Lathe with a profile of radii and heights, and flat outlines through Extrude. All of them append
 * to one mesh through Vertex and Triangle, which settle normal length and winding. Finish measures
 * the bounds and moves the mesh out, so it comes last and once.
 */
#include "engine/render/gl/MeshFactory.h"

#include <cmath>

namespace engine::gl {

namespace {

constexpr int kSegments = 24;

// A point of a profile turned around the y axis: radius, height and the outward normal in (r, y).
struct ProfilePoint {
    float r;
    float y;
    Vector2 normal;
};

class Builder {
  public:
    uint32_t Vertex(Vector3 position, Vector3 normal) {
        // A zero normal is stored as it is, since normalising it would divide by zero and put NaN
        // into the mesh.
        mesh_.vertices.push_back({position, glm::length(normal) > 0 ? glm::normalize(normal) : normal});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }

    // Adds a triangle wound so that it faces where its vertices' normals point.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_.vertices;
        const Vector3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        const Vector3 facing = v[a].normal + v[b].normal + v[c].normal;
        // The plane shows the swap: corners (-5,0,-5), (5,0,-5), (5,0,5) give a cross product of
        // (0,-100,0) against summed normals of (0,3,0). The dot product is -300, so b and c trade
        // places and the triangle faces up.
        if (glm::dot(face, facing) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat rectangle from its centre, two half-edge vectors and its normal.
    void Face(Vector3 centre, Vector3 u, Vector3 v, Vector3 normal) {
        const uint32_t a = Vertex(centre - u - v, normal);
        const uint32_t b = Vertex(centre + u - v, normal);
        const uint32_t c = Vertex(centre + u + v, normal);
        const uint32_t d = Vertex(centre - u + v, normal);
        Quad(a, b, c, d);
    }

    // A surface of revolution around y; ends with a radius get flat caps.
    void Lathe(const std::vector<ProfilePoint>& profile) {
        std::vector<uint32_t> previous;
        for (const ProfilePoint& p : profile) {
            std::vector<uint32_t> ring;
            // The inclusive end makes 25 vertices, the last at the first one's position, so the
            // quads below reach i + 1 without wrapping round.
            for (int i = 0; i <= kSegments; ++i) {
                const float angle = 2 * kPi * float(i) / kSegments;
                const float c = std::cos(angle), s = std::sin(angle);
                ring.push_back(Vertex({p.r * c, p.y, p.r * s}, {p.normal.x * c, p.normal.y, p.normal.x * s}));
            }
            if (!previous.empty())
                for (int i = 0; i < kSegments; ++i) Quad(previous[i], previous[i + 1], ring[i + 1], ring[i]);
            previous = std::move(ring);
        }
        // The profile must hold at least one point and run from low y to high y, because its first
        // end is capped facing down and its last facing up.
        Cap(profile.front(), -1);
        Cap(profile.back(), 1);
    }

    // A flat polygon on x/y, counter-clockwise and star-shaped around its centroid, thick along z.
    void Extrude(const std::vector<Vector2>& outline, float thickness) {
        Vector2 centre{0, 0};
        // The centre is the mean of the corners. Both the triangle fan and the outward test rely
        // on it, so the outline must not be empty.
        for (const Vector2& p : outline) centre += p;
        centre /= float(outline.size());
        const float half = thickness * 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 normal{0, 0, side};
            const uint32_t middle = Vertex({centre, side * half}, normal);
            std::vector<uint32_t> rim;
            for (const Vector2& p : outline) rim.push_back(Vertex({p, side * half}, normal));
            for (size_t i = 0; i < rim.size(); ++i) Triangle(middle, rim[i], rim[(i + 1) % rim.size()]);
        }
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
            const Vector2 edge = b - a;
            Vector3 normal{edge.y, -edge.x, 0};
            // Outward: away from the centre.
            if (glm::dot(Vector2(normal), a - centre) < 0) normal = -normal;
            Quad(Vertex({a, -half}, normal), Vertex({b, -half}, normal), Vertex({b, half}, normal),
                 Vertex({a, half}, normal));
        }
    }

    MeshData Finish() {
        if (!mesh_.vertices.empty()) {
            // Starting from a real vertex keeps the origin out of the bounds of a shape that does
            // not reach it.
            mesh_.boundsMin = mesh_.boundsMax = mesh_.vertices.front().position;
            for (const MeshVertex& v : mesh_.vertices) {
                mesh_.boundsMin = glm::min(mesh_.boundsMin, v.position);
                mesh_.boundsMax = glm::max(mesh_.boundsMax, v.position);
            }
        }
        return std::move(mesh_);
    }

  private:
    void Cap(const ProfilePoint& p, float side) {
        // An end that closes to a point needs no cap: the sphere's poles have a radius near 0,
        // while the bat's ends of 0.055 and 0.06 are covered.
        if (p.r <= 1e-4f) return;
        const Vector3 normal{0, side, 0};
        const uint32_t middle = Vertex({0, p.y, 0}, normal);
        std::vector<uint32_t> rim;
        for (int i = 0; i <= kSegments; ++i) {
            const float angle = 2 * kPi * float(i) / kSegments;
            rim.push_back(Vertex({p.r * std::cos(angle), p.y, p.r * std::sin(angle)}, normal));
        }
        for (int i = 0; i < kSegments; ++i) Triangle(middle, rim[i], rim[i + 1]);
    }

    MeshData mesh_;
};

// Quarter circle of radius `radius` centred at height `centre`, from angle `from` to `to` (radians,
// 0 = the equator, +π/2 = the top).
void AddArc(std::vector<ProfilePoint>& profile, float radius, float centre, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        // With the sphere's 16 steps from -π/2 to π/2, i = 4 gives -π/4: radius 0.354, height
        // -0.354, normal (0.707, -0.707).
        const float a = from + (to - from) * float(i) / float(steps);
        profile.push_back({radius * std::cos(a), centre + radius * std::sin(a), {std::cos(a), std::sin(a)}});
    }
}

// Normals of a smooth profile from its neighbours' slope.
std::vector<ProfilePoint> SmoothProfile(const std::vector<Vector2>& points) {
    std::vector<ProfilePoint> profile;
    for (size_t i = 0; i < points.size(); ++i) {
        // Each end stands in for its absent neighbour. The bat's first point gets the tangent (0,
        // 0.025) and so the normal (1, 0), which points outward because the profile rises.
        const Vector2 before = points[i == 0 ? 0 : i - 1];
        const Vector2 after = points[i + 1 < points.size() ? i + 1 : i];
        const Vector2 tangent = after - before;
        profile.push_back({points[i].x, points[i].y, glm::normalize(Vector2(tangent.y, -tangent.x))});
    }
    return profile;
}

}  // namespace

MeshData BuildMesh(PrimitiveMesh kind) {
    Builder b;
    switch (kind) {
        case PrimitiveMesh::Cube:
            for (int axis = 0; axis < 3; ++axis)
                for (float side : {-0.5f, 0.5f}) {
                    Vector3 n{0, 0, 0}, u{0, 0, 0}, v{0, 0, 0};
                    // For axis 1 and side 0.5, n is (0,1,0), u runs 0.5 along z and v 0.5 along x,
                    // so the top face is centred at (0,0.5,0).
                    n[axis] = side * 2;
                    u[(axis + 1) % 3] = 0.5f;
                    v[(axis + 2) % 3] = 0.5f;
                    b.Face(n * 0.5f, u, v, n);
                }
            break;
        case PrimitiveMesh::Sphere: {
            std::vector<ProfilePoint> profile;
            AddArc(profile, 0.5f, 0, -kPi / 2, kPi / 2, 16);
            b.Lathe(profile);
            break;
        }
        case PrimitiveMesh::Capsule: {
            std::vector<ProfilePoint> profile;
            // The first arc ends at radius 0.5 on y = -0.5 and the second begins there on y = 0.5.
            // Lathe joins those two rings into the straight side, for a total height of 2.
            AddArc(profile, 0.5f, -0.5f, -kPi / 2, 0, 8);
            AddArc(profile, 0.5f, 0.5f, 0, kPi / 2, 8);
            b.Lathe(profile);
            break;
        }
        case PrimitiveMesh::Cylinder:
            b.Lathe({{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}});
            break;
        case PrimitiveMesh::Plane:
            b.Face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
            break;
        case PrimitiveMesh::Quad:
            b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            break;
        case PrimitiveMesh::Blade:
            b.Extrude(
                {{-0.125f, 0}, {0.125f, 0}, {0.125f, 0.55f}, {0.06f, 0.85f}, {-0.02f, 1}, {-0.125f, 0.7f}},
                0.03f);
            break;
        case PrimitiveMesh::Bat:
            b.Lathe(SmoothProfile({{0.055f, 0},
                                   {0.055f, 0.025f},
                                   {0.03f, 0.05f},
                                   {0.032f, 0.3f},
                                   {0.05f, 0.55f},
                                   {0.075f, 0.8f},
                                   {0.08f, 0.95f},
                                   {0.06f, 1}}));
            break;
        case PrimitiveMesh::Star: {
            std::vector<Vector2> outline;
            for (int i = 0; i < 8; ++i) {
                const float angle = kPi / 2 + float(i) * kPi / 4;
                // Even steps are the four tips and odd ones the notches between them, turning
                // counter-clockwise from the top: i = 1 lies at 135 degrees, 0.14 from the centre.
                const float radius = i % 2 == 0 ? 0.5f : 0.14f;
                outline.push_back({radius * std::cos(angle), radius * std::sin(angle)});
            }
            b.Extrude(outline, 0.04f);
            break;
        }
    }
    return b.Finish();
}

}  // namespace engine::gl
